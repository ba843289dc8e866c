// Preloaded into a program run under callgrind, ends it as soon as its first
// image has gone to the X server, so that the profile counts the instructions
// to the first frame, with every thread's: the program's and the yardsticks'
// alike. Qt's X11 platform sends a window's pixels with one of these two.
#include <xcb/xcb.h>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// The library's own function: the platform plugin loads it as its own, out of
// the global scope that RTLD_NEXT searches.
template<typename Function>
Function next(const char* library, const char* name)
{
    if (void* found = dlsym(RTLD_NEXT, name))
        return reinterpret_cast<Function>(found);
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return reinterpret_cast<Function>(handle ? dlsym(handle, name) : nullptr);
}

[[noreturn]] void sentFirstFrame(xcb_connection_t* connection)
{
    xcb_flush(connection);
    _exit(0);
}

} // namespace

extern "C" {

// As xcb/shm.h declares it (its segment is a 32-bit id).
xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t totalWidth, uint16_t totalHeight, uint16_t srcX, uint16_t srcY,
                                    uint16_t srcWidth, uint16_t srcHeight, int16_t dstX, int16_t dstY, uint8_t depth,
                                    uint8_t format, uint8_t sendEvent, uint32_t segment, uint32_t offset)
{
    using Put = decltype(&xcb_shm_put_image);
    static const Put put = next<Put>("libxcb-shm.so.0", "xcb_shm_put_image");
    put(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth, srcHeight, dstX, dstY, depth, format,
        sendEvent, segment, offset);
    sentFirstFrame(c);
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, uint8_t format, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                uint16_t width, uint16_t height, int16_t dstX, int16_t dstY, uint8_t leftPad,
                                uint8_t depth, uint32_t length, const uint8_t* data)
{
    using Put = decltype(&xcb_put_image);
    static const Put put = next<Put>("libxcb.so.1", "xcb_put_image");
    put(c, format, drawable, gc, width, height, dstX, dstY, leftPad, depth, length, data);
    sentFirstFrame(c);
}

} // extern "C"
