#include "app/params.h"

#include "platform/video.h"

#include <cstdarg>
#include <cstdio>

int hdrPrintf(int row, int col, const char* format, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return 0;
    if (n > 255) n = 255;
    platform::Video& v = platform::video();
    for (int i = 0; i < n; ++i) v.put(row, col + i, (unsigned char)buf[i], v.attr);
    return n;
}
