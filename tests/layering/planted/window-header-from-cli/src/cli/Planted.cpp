#include "../gui/app/TFAbout.h"
