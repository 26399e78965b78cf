#  include <qwidget.h>
