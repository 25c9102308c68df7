// The render heaps live in the framework's memory library.
#pragma once

#include "renderframework/Memory/HeapManager.h"
