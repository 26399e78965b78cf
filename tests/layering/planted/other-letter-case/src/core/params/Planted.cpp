#include <QICON>
