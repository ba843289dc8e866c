/*
 * Recognises PDF and HEIF data by its first bytes and turns it into an ARGB32 picture. Both
 * readers work out the stored size first and ask PictureFile::decodedSize what fits the limit: a
 * PDF page is then rendered smaller, a HEIF picture is refused. A failure before the size is known
 * gives an empty Read, a later one a null picture with the size filled in. The HEIF functions are
 * reached through a table of pointers filled at first use, so loaded must be tested before a call
 * through it.
 */
#include "Services/DocumentPictures.h"

#include "Services/PdfPages.h"
#include "Services/PictureColorSpace.h"
#include "Services/PictureFile.h"

#include <QColorSpace>
#include <QPainter>

#include <libheif/heif.h>

#include <cmath>
#include <memory>

#include <dlfcn.h>

namespace DocumentPictures {

namespace {

constexpr double pageResolution = 144; // dots per inch

#ifndef TAVELO_HEIF_LIBRARY
#define TAVELO_HEIF_LIBRARY "libheif.so.1"
#endif

// One list drives both the member declarations and the symbol lookups, so a function added here is
// declared, resolved and required together.
#define TAVELO_HEIF_FUNCTIONS(X)                                                                             \
    X(heif_check_filetype)                                                                                   \
    X(heif_context_alloc)                                                                                    \
    X(heif_context_free)                                                                                     \
    X(heif_context_read_from_memory_without_copy)                                                            \
    X(heif_context_get_primary_image_handle)                                                                 \
    X(heif_image_handle_release)                                                                             \
    X(heif_image_handle_get_width)                                                                           \
    X(heif_image_handle_get_height)                                                                          \
    X(heif_decode_image)                                                                                     \
    X(heif_image_release)                                                                                    \
    X(heif_image_get_plane_readonly)                                                                         \
    X(heif_image_get_width)                                                                                  \
    X(heif_image_get_height)                                                                                 \
    X(heif_image_handle_get_color_profile_type)                                                              \
    X(heif_image_handle_get_raw_color_profile_size)                                                          \
    X(heif_image_handle_get_raw_color_profile)

// The HEIF library brings every HEVC and AV1 codec with it, and loading them
// costs every start of the program several milliseconds; it is opened at the
// first HEIF picture instead. Without it, HEIF pictures are unreadable.
struct HeifLibrary {
// decltype takes the type from the header without using the function itself, so the program needs
// no link to the library and calls through the pointer are still type-checked.
#define TAVELO_HEIF_MEMBER(name) decltype(&::name) name = nullptr;
    TAVELO_HEIF_FUNCTIONS(TAVELO_HEIF_MEMBER)
#undef TAVELO_HEIF_MEMBER
    bool loaded = false;

    static const HeifLibrary& shared()
    {
        // Initialised once, at the first call, even when threads race for it; a failed load is
        // remembered and not tried again.
        static const HeifLibrary library = open();
        return library;
    }

private:
    static HeifLibrary open()
    {
        HeifLibrary library;
        // Kept open for the rest of the run: the decoders' plugins live in it.
        void* handle = ::dlopen(TAVELO_HEIF_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return library;
        // A single missing symbol makes this false, so a library that counts as loaded has no null
        // pointer in the table.
        bool all = true;
#define TAVELO_HEIF_RESOLVE(name)                                                                            \
    library.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                              \
    all = all && library.name != nullptr;
        TAVELO_HEIF_FUNCTIONS(TAVELO_HEIF_RESOLVE)
#undef TAVELO_HEIF_RESOLVE
        library.loaded = all;
        return library;
    }
};

} // namespace

bool isPdf(const QByteArray& head)
{
    return head.startsWith("%PDF-");
}

bool isHeif(const QByteArray& head)
{
    // The box type follows a four-byte size, hence the comparison at bytes 4 to 7. These cheap
    // tests come before shared(), so a picture of another format does not load the library.
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    const HeifLibrary& lib = HeifLibrary::shared();
    if (!lib.loaded)
        return false;
    return lib.heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), int(head.size())) ==
           heif_filetype_yes_supported;
}

Read readPdf(const QByteArray& data, int limitMiB)
{
    const std::unique_ptr<PdfPages> document = PdfPages::open(data);
    if (!document)
        return {};
    const QSizeF points = document->firstPageSize();
    // A PDF point is 1/72 inch, so at 144 dots per inch a page of 595 by 842 points becomes 1190
    // by 1684 pixels; part of a pixel rounds up.
    const double width = std::ceil(points.width() * pageResolution / 72);
    const double height = std::ceil(points.height() * pageResolution / 72);
    // Written as a negated "all hold" so that NaN, which fails every comparison, is refused too.
    // The upper bound keeps the casts to int in range.
    if (!(width >= 1 && height >= 1 && width < 1e9 && height < 1e9))
        return {};
    const QSize stored{int(width), int(height)};
    // The same bound as other pictures: fewer dots where the page would not fit.
    const QSize size = PictureFile::decodedSize(stored, 32, false, limitMiB);
    const QImage rendered = document->renderFirstPage(size);
    if (rendered.isNull() || rendered.size() != size)
        return {QImage(), stored};
    // Pages are paper: what the document leaves unpainted is white, not clear.
    QImage picture(size, QImage::Format_ARGB32);
    if (picture.isNull())
        return {QImage(), stored};
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, rendered);
    // Painting must end before the picture is moved into the result.
    painter.end();
    return {std::move(picture), stored};
}

Read readHeif(const QByteArray& data, int limitMiB)
{
    const HeifLibrary& lib = HeifLibrary::shared();
    if (!lib.loaded)
        return {};
    // Each libheif object is held with its own release function. They are destroyed in reverse
    // order, so the image and the handle go before the context.
    const std::unique_ptr<heif_context, void (*)(heif_context*)> context(lib.heif_context_alloc(),
                                                                         lib.heif_context_free);
    // The context reads the caller's bytes in place, so data has to stay alive and unchanged until
    // the context is freed at the end of this function.
    if (!context || lib.heif_context_read_from_memory_without_copy(context.get(), data.constData(),
                                                                   size_t(data.size()), nullptr)
                            .code != heif_error_Ok)
        return {};
    heif_image_handle* rawHandle = nullptr;
    if (lib.heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok ||
        !rawHandle)
        return {};
    const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(
        rawHandle, lib.heif_image_handle_release);
    // Size first: a picture whose pixels would not fit is never decoded (the
    // format cannot decode reduced).
    const QSize stored(lib.heif_image_handle_get_width(handle.get()),
                       lib.heif_image_handle_get_height(handle.get()));
    // Any answer other than the stored size means the picture would have to shrink to fit the
    // limit.
    if (stored.isEmpty() || PictureFile::decodedSize(stored, 32, false, limitMiB) != stored)
        return {QImage(), stored};
    heif_image* rawImage = nullptr;
    // Asking for interleaved RGBA gives one plane with four bytes a pixel, whatever layout the
    // file uses.
    if (lib.heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                              nullptr)
                .code != heif_error_Ok ||
        !rawImage)
        return {QImage(), stored};
    const std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage, lib.heif_image_release);
    int stride = 0;
    const uint8_t* pixels = lib.heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int w = lib.heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = lib.heif_image_get_height(image.get(), heif_channel_interleaved);
    // A row of 100 pixels needs a stride of at least 400 bytes; with less, QImage would read rows
    // that overlap or run past the buffer.
    if (!pixels || w <= 0 || h <= 0 || stride < w * 4)
        return {QImage(), stored};
    // A deep copy: the decoder's buffer goes with its image.
    QImage picture =
        QImage(pixels, w, h, stride, QImage::Format_RGBA8888).convertToFormat(QImage::Format_ARGB32);
    // An embedded profile (phones write Display P3) is honoured.
    const heif_color_profile_type type = lib.heif_image_handle_get_color_profile_type(handle.get());
    // Only these two types carry ICC data; with another type, or none, the decoded values are kept
    // as they are.
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        QByteArray icc(qsizetype(lib.heif_image_handle_get_raw_color_profile_size(handle.get())),
                       Qt::Uninitialized);
        if (!icc.isEmpty() &&
            lib.heif_image_handle_get_raw_color_profile(handle.get(), icc.data()).code == heif_error_Ok) {
            const QColorSpace space = QColorSpace::fromIccProfile(icc);
            if (space.isValid()) {
                // This only labels the pixels and changes none, so it must come before toSRGB,
                // which needs the source space.
                picture.setColorSpace(space);
                picture = PictureColorSpace::toSRGB(std::move(picture));
            } else {
                PictureColorSpace::convertThroughProfile(picture, icc);
            }
        }
    }
    return {std::move(picture), stored};
}

} // namespace DocumentPictures
