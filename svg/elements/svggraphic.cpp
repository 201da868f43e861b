#include "svg/elements/svggraphic.h"
