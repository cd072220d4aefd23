// A probe of the boundary tests: this file must not compile where it is built.
#include "platform/physics/physics.h"
