// The baselines: a bare Qt Widgets window of the same size, empty, or showing one line of text
// (a window that shows any text at all pays for loading the font database and a font).
// Arguments: [--with-text] [--settle-ms=N] (see startup_common.h).
#include "startup_common.h"

#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(694, 396);
    if (argc > 1 && QByteArray(argv[1]) == "--with-text")
        (new QLabel(QStringLiteral("QX41058"), &window))->move(16, 16);
    return showAndReport(application, window, settleMsArgument(argc, argv));
}
