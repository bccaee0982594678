// Core Graphics: geometry, drawing contexts and images.
#pragma once

#include "Toolbox/CGContext.h"
#include "Toolbox/CGGeometry.h"
#include "Toolbox/CGImage.h"
