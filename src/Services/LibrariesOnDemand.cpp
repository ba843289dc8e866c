/*
 * Defines the library functions the program calls, each forwarding to the real one through a table
 * of function pointers. The first call into a library opens it and fills its whole table; later
 * calls only read it. One macro list per library yields both the table's members and the lookups
 * that fill them, so the two cannot drift apart. The libraries have separate tables, and using one
 * does not open the other. A library or function that cannot be found ends the program at that
 * first call, so callers never meet a null pointer.
 */
#include <lcms2.h>
#include <plist/plist.h>

#include <QtGlobal>

#include <dlfcn.h>

// The colour-management and property-list libraries are opened when first
// called, not at every start: the first window needs neither, and loading
// them costs each start its time and memory. These definitions stand in for
// the libraries' own, so their callers read as calls into the libraries. A
// function of either library called anywhere needs its definition here and a
// line in its list; the link names any that is missing.

namespace {

// X is applied to each name: once to declare a pointer member, once to look the function up.
#define TAVELO_LCMS_FUNCTIONS(X)                                                                             \
    X(cmsBuildParametricToneCurve)                                                                           \
    X(cmsCloseProfile)                                                                                       \
    X(cmsCreateRGBProfile)                                                                                   \
    X(cmsCreateTransform)                                                                                    \
    X(cmsCreate_sRGBProfile)                                                                                 \
    X(cmsDeleteTransform)                                                                                    \
    X(cmsDoTransform)                                                                                        \
    X(cmsDoTransformLineStride)                                                                              \
    X(cmsDupToneCurve)                                                                                       \
    X(cmsEvalToneCurveFloat)                                                                                 \
    X(cmsFreeToneCurve)                                                                                      \
    X(cmsGetColorSpace)                                                                                      \
    X(cmsGetProfileInfo)                                                                                     \
    X(cmsIsMatrixShaper)                                                                                     \
    X(cmsOpenProfileFromMem)                                                                                 \
    X(cmsReadTag)                                                                                            \
    X(cmsSaveProfileToMem)

// Used like the list above. A name added here also needs its forwarding definition below, or
// callers will not link.
#define TAVELO_PLIST_FUNCTIONS(X)                                                                            \
    X(plist_array_append_item)                                                                               \
    X(plist_array_get_item)                                                                                  \
    X(plist_array_get_size)                                                                                  \
    X(plist_array_set_item)                                                                                  \
    X(plist_dict_get_item)                                                                                   \
    X(plist_dict_set_item)                                                                                   \
    X(plist_free)                                                                                            \
    X(plist_from_bin)                                                                                        \
    X(plist_get_data_ptr)                                                                                    \
    X(plist_get_node_type)                                                                                   \
    X(plist_get_string_ptr)                                                                                  \
    X(plist_get_uid_val)                                                                                     \
    X(plist_get_uint_val)                                                                                    \
    X(plist_new_array)                                                                                       \
    X(plist_new_data)                                                                                        \
    X(plist_new_dict)                                                                                        \
    X(plist_new_string)                                                                                      \
    X(plist_new_uid)                                                                                         \
    X(plist_new_uint)                                                                                        \
    X(plist_to_bin)                                                                                          \
    X(plist_to_bin_free)

// Takes the pointer's type from the library's header, so it follows the declared signature. The
// leading :: names the global function, not the member being declared.
#define TAVELO_LATE_MEMBER(name) decltype(&::name) name = nullptr;

// RTLD_NOW binds the library's symbols while opening, so an unusable library shows up here and not
// in a later call. RTLD_LOCAL keeps its names from being used by libraries loaded afterwards.
template <typename Table> Table openLibrary(const char* file, void (*resolve)(Table&, void*))
{
    // Kept open for the rest of the run.
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    // qFatal() does not return, so the code below always has a valid handle.
    if (!handle)
        qFatal("Tavelo cannot open %s, which it needs: %s", file, ::dlerror());
    Table table;
    resolve(table, handle);
    return table;
}

// Looks the name up through the library's handle. A search of the whole program could find the
// function of the same name defined below, which would then call itself without end.
void* needed(void* handle, const char* file, const char* name)
{
    void* function = ::dlsym(handle, name);
    if (!function)
        qFatal("Tavelo cannot find %s in %s", name, file);
    return function;
}

struct LcmsFunctions {
    TAVELO_LCMS_FUNCTIONS(TAVELO_LATE_MEMBER)
};

// The static is initialised once, on the first call, even when several threads arrive together:
// the others wait until the table is filled.
const LcmsFunctions& lcmsLibrary()
{
    // The lambda captures nothing, so it converts to the plain function pointer openLibrary()
    // takes.
    static const LcmsFunctions table =
        openLibrary<LcmsFunctions>(TAVELO_LCMS_LIBRARY, [](LcmsFunctions& t, void* h) {
// #name turns the listed name into the string to look up, and the cast gives the untyped address
// the member's own type. The macro relies on the lambda's parameters being called t and h.
#define TAVELO_LATE_RESOLVE(name)                                                                            \
    t.name = reinterpret_cast<decltype(t.name)>(needed(h, TAVELO_LCMS_LIBRARY, #name));
            TAVELO_LCMS_FUNCTIONS(TAVELO_LATE_RESOLVE)
#undef TAVELO_LATE_RESOLVE
        });
    return table;
}

struct PlistFunctions {
    TAVELO_PLIST_FUNCTIONS(TAVELO_LATE_MEMBER)
};

// Works like lcmsLibrary(), with its own static, so an archive can be read without loading colour
// management.
const PlistFunctions& plistLibrary()
{
    static const PlistFunctions table =
        openLibrary<PlistFunctions>(TAVELO_PLIST_LIBRARY, [](PlistFunctions& t, void* h) {
// Defined again because the file named in the error message differs.
#define TAVELO_LATE_RESOLVE(name)                                                                            \
    t.name = reinterpret_cast<decltype(t.name)>(needed(h, TAVELO_PLIST_LIBRARY, #name));
            TAVELO_PLIST_FUNCTIONS(TAVELO_LATE_RESOLVE)
#undef TAVELO_LATE_RESOLVE
        });
    return table;
}

#undef TAVELO_LATE_MEMBER

} // namespace

extern "C" {

// The header included above declares this function too, so a definition that departs from its
// signature is caught when compiling.
cmsToneCurve* cmsBuildParametricToneCurve(cmsContext ContextID, cmsInt32Number Type,
                                          const cmsFloat64Number Params[])
{
    return lcmsLibrary().cmsBuildParametricToneCurve(ContextID, Type, Params);
}

cmsBool cmsCloseProfile(cmsHPROFILE hProfile)
{
    return lcmsLibrary().cmsCloseProfile(hProfile);
}

cmsHPROFILE cmsCreateRGBProfile(const cmsCIExyY* WhitePoint, const cmsCIExyYTRIPLE* Primaries,
                                cmsToneCurve* const TransferFunction[3])
{
    return lcmsLibrary().cmsCreateRGBProfile(WhitePoint, Primaries, TransferFunction);
}

// Both profiles are untyped handles and the four numbers share one type, so swapped arguments
// would compile without complaint; keep the order as declared.
cmsHTRANSFORM cmsCreateTransform(cmsHPROFILE Input, cmsUInt32Number InputFormat, cmsHPROFILE Output,
                                 cmsUInt32Number OutputFormat, cmsUInt32Number Intent,
                                 cmsUInt32Number dwFlags)
{
    return lcmsLibrary().cmsCreateTransform(Input, InputFormat, Output, OutputFormat, Intent, dwFlags);
}

cmsHPROFILE cmsCreate_sRGBProfile(void)
{
    return lcmsLibrary().cmsCreate_sRGBProfile();
}

void cmsDeleteTransform(cmsHTRANSFORM hTransform)
{
    lcmsLibrary().cmsDeleteTransform(hTransform);
}

// Size counts pixels, not bytes; the buffers must be large enough for the formats the transform
// was created with.
void cmsDoTransform(cmsHTRANSFORM Transform, const void* InputBuffer, void* OutputBuffer,
                    cmsUInt32Number Size)
{
    lcmsLibrary().cmsDoTransform(Transform, InputBuffer, OutputBuffer, Size);
}

// The first two numbers count pixels and lines, the last four are distances in bytes. The six have
// the same type, so the compiler cannot notice a change of order.
void cmsDoTransformLineStride(cmsHTRANSFORM Transform, const void* InputBuffer, void* OutputBuffer,
                              cmsUInt32Number PixelsPerLine, cmsUInt32Number LineCount,
                              cmsUInt32Number BytesPerLineIn, cmsUInt32Number BytesPerLineOut,
                              cmsUInt32Number BytesPerPlaneIn, cmsUInt32Number BytesPerPlaneOut)
{
    lcmsLibrary().cmsDoTransformLineStride(Transform, InputBuffer, OutputBuffer, PixelsPerLine, LineCount,
                                           BytesPerLineIn, BytesPerLineOut, BytesPerPlaneIn,
                                           BytesPerPlaneOut);
}

// The copy is the caller's, to be released with cmsFreeToneCurve().
cmsToneCurve* cmsDupToneCurve(const cmsToneCurve* Src)
{
    return lcmsLibrary().cmsDupToneCurve(Src);
}

cmsFloat32Number cmsEvalToneCurveFloat(const cmsToneCurve* Curve, cmsFloat32Number v)
{
    return lcmsLibrary().cmsEvalToneCurveFloat(Curve, v);
}

void cmsFreeToneCurve(cmsToneCurve* Curve)
{
    lcmsLibrary().cmsFreeToneCurve(Curve);
}

cmsColorSpaceSignature cmsGetColorSpace(cmsHPROFILE hProfile)
{
    return lcmsLibrary().cmsGetColorSpace(hProfile);
}

// With a null buffer it returns the size needed, so callers can ask first and fetch the text in a
// second call.
cmsUInt32Number cmsGetProfileInfo(cmsHPROFILE hProfile, cmsInfoType Info, const char LanguageCode[3],
                                  const char CountryCode[3], wchar_t* Buffer, cmsUInt32Number BufferSize)
{
    return lcmsLibrary().cmsGetProfileInfo(hProfile, Info, LanguageCode, CountryCode, Buffer, BufferSize);
}

cmsBool cmsIsMatrixShaper(cmsHPROFILE hProfile)
{
    return lcmsLibrary().cmsIsMatrixShaper(hProfile);
}

cmsHPROFILE cmsOpenProfileFromMem(const void* MemPtr, cmsUInt32Number dwSize)
{
    return lcmsLibrary().cmsOpenProfileFromMem(MemPtr, dwSize);
}

// The result belongs to the profile: it must not be freed, and it ends when the profile is closed.
void* cmsReadTag(cmsHPROFILE hProfile, cmsTagSignature sig)
{
    return lcmsLibrary().cmsReadTag(hProfile, sig);
}

// With a null MemPtr only BytesNeeded is filled in, which lets a caller size its buffer before the
// real call.
cmsBool cmsSaveProfileToMem(cmsHPROFILE hProfile, void* MemPtr, cmsUInt32Number* BytesNeeded)
{
    return lcmsLibrary().cmsSaveProfileToMem(hProfile, MemPtr, BytesNeeded);
}

// The array takes ownership of the item, which must not be freed separately afterwards.
void plist_array_append_item(plist_t node, plist_t item)
{
    plistLibrary().plist_array_append_item(node, item);
}

// Returns the array's own node, not a copy; it lives as long as the tree.
plist_t plist_array_get_item(plist_t node, uint32_t n)
{
    return plistLibrary().plist_array_get_item(node, n);
}

uint32_t plist_array_get_size(plist_t node)
{
    return plistLibrary().plist_array_get_size(node);
}

// The item comes before the position, the reverse of what one might expect. The node that was
// there is freed, so pointers to it end here.
void plist_array_set_item(plist_t node, plist_t item, uint32_t n)
{
    plistLibrary().plist_array_set_item(node, item, n);
}

// Gives null for a missing key, otherwise a node the dictionary still owns.
plist_t plist_dict_get_item(plist_t node, const char* key)
{
    return plistLibrary().plist_dict_get_item(node, key);
}

void plist_dict_set_item(plist_t node, const char* key, plist_t item)
{
    plistLibrary().plist_dict_set_item(node, key, item);
}

// Frees the node with everything below it, so it is called on a root and not on nodes fetched from
// inside a tree.
void plist_free(plist_t plist)
{
    plistLibrary().plist_free(plist);
}

// Returns no status: failure shows only in *plist, which is why KeyedArchive::read() sets its
// pointer to null before calling.
void plist_from_bin(const char* plist_bin, uint32_t length, plist_t* plist)
{
    plistLibrary().plist_from_bin(plist_bin, length, plist);
}

// Points into the node's own storage, so the bytes must be copied if they are to outlive the tree.
const char* plist_get_data_ptr(plist_t node, uint64_t* length)
{
    return plistLibrary().plist_get_data_ptr(node, length);
}

plist_type plist_get_node_type(plist_t node)
{
    return plistLibrary().plist_get_node_type(node);
}

const char* plist_get_string_ptr(plist_t node, uint64_t* length)
{
    return plistLibrary().plist_get_string_ptr(node, length);
}

// The value comes back only through `val`; KeyedArchive checks the node's type and sets a starting
// value before it calls.
void plist_get_uid_val(plist_t node, uint64_t* val)
{
    plistLibrary().plist_get_uid_val(node, val);
}

void plist_get_uint_val(plist_t node, uint64_t* val)
{
    plistLibrary().plist_get_uint_val(node, val);
}

plist_t plist_new_array(void)
{
    return plistLibrary().plist_new_array();
}

// The length is passed along, so the bytes may include zeros, unlike the text given to
// plist_new_string().
plist_t plist_new_data(const char* val, uint64_t length)
{
    return plistLibrary().plist_new_data(val, length);
}

plist_t plist_new_dict(void)
{
    return plistLibrary().plist_new_dict();
}

plist_t plist_new_string(const char* val)
{
    return plistLibrary().plist_new_string(val);
}

plist_t plist_new_uid(uint64_t val)
{
    return plistLibrary().plist_new_uid(val);
}

plist_t plist_new_uint(uint64_t val)
{
    return plistLibrary().plist_new_uint(val);
}

// The library allocates the buffer and sets both outputs; the caller must hand it back through
// plist_to_bin_free().
void plist_to_bin(plist_t plist, char** plist_bin, uint32_t* length)
{
    plistLibrary().plist_to_bin(plist, plist_bin, length);
}

// Forwards to the library that allocated the buffer, so it is released by the matching allocator.
void plist_to_bin_free(char* plist_bin)
{
    plistLibrary().plist_to_bin_free(plist_bin);
}

} // extern "C"
