#pragma once

// The versions the build was made as, as four comma-separated parts: the build defines them for the sources
// that show them (the about box, the fatal-error report); elsewhere they read 0.0.0.0.
#ifndef KOVA_PRODUCT_VERSION
#define KOVA_PRODUCT_VERSION 0, 0, 0, 0
#endif
#ifndef KOVA_FILE_VERSION
#define KOVA_FILE_VERSION 0, 0, 0, 0
#endif
