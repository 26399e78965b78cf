#pragma once

#include <QIcon>
#include <QStyle>

// The pictures of the system's buttons, drawn with a few strokes when they are first shown.
// The style's own icons would be read from image files for every size while each window is
// built, which made start-up markedly slower than the windows need.
QIcon drawnIcon(QStyle::StandardPixmap kind);
