// The WebGL back end's fixed-function state, for the page's own measurements.
#pragma once

#include "gl/fixo.h"

const fixo::Estado& estado_gl_web();
