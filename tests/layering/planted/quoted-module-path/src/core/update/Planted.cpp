#include "QtWidgets/qlabel.h"
