#include "gui/widgets/WindowParts.h"
