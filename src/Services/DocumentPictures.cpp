#include "Services/DocumentPictures.h"

#include "Services/PictureColorSpace.h"
#include "Services/PictureFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QPainter>
#include <QPdfDocument>

#include <libheif/heif.h>

#include <cmath>
#include <memory>

namespace DocumentPictures {

namespace {

constexpr double pageResolution = 144; // dots per inch

} // namespace

bool isPdf(const QByteArray& head)
{
    return head.startsWith("%PDF-");
}

bool isHeif(const QByteArray& head)
{
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    return heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), int(head.size())) ==
           heif_filetype_yes_supported;
}

Read readPdf(const QByteArray& data, int limitMiB)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    // The buffer outlives the document, which reads from it while open.
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return {};
    const QSizeF points = document.pagePointSize(0);
    const double width = std::ceil(points.width() * pageResolution / 72);
    const double height = std::ceil(points.height() * pageResolution / 72);
    if (!(width >= 1 && height >= 1 && width < 1e9 && height < 1e9))
        return {};
    const QSize stored{int(width), int(height)};
    // The same bound as other pictures: fewer dots where the page would not fit.
    const QSize size = PictureFile::decodedSize(stored, 32, false, limitMiB);
    const QImage rendered = document.render(0, size);
    if (rendered.isNull() || rendered.size() != size)
        return {QImage(), stored};
    // Pages are paper: what the document leaves unpainted is white, not clear.
    QImage picture(size, QImage::Format_ARGB32);
    if (picture.isNull())
        return {QImage(), stored};
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, rendered);
    painter.end();
    return {std::move(picture), stored};
}

Read readHeif(const QByteArray& data, int limitMiB)
{
    const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
    if (!context || heif_context_read_from_memory_without_copy(context.get(), data.constData(), size_t(data.size()),
                                                               nullptr)
                            .code != heif_error_Ok)
        return {};
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok || !rawHandle)
        return {};
    const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(rawHandle,
                                                                                          heif_image_handle_release);
    // Size first: a picture whose pixels would not fit is never decoded (the
    // format cannot decode reduced).
    const QSize stored(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
    if (stored.isEmpty() || PictureFile::decodedSize(stored, 32, false, limitMiB) != stored)
        return {QImage(), stored};
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
            heif_error_Ok ||
        !rawImage)
        return {QImage(), stored};
    const std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage, heif_image_release);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || w <= 0 || h <= 0 || stride < w * 4)
        return {QImage(), stored};
    // A deep copy: the decoder's buffer goes with its image.
    QImage picture = QImage(pixels, w, h, stride, QImage::Format_RGBA8888).convertToFormat(QImage::Format_ARGB32);
    // An embedded profile (phones write Display P3) is honoured.
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle.get());
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(handle.get())), Qt::Uninitialized);
        if (!icc.isEmpty() &&
            heif_image_handle_get_raw_color_profile(handle.get(), icc.data()).code == heif_error_Ok) {
            const QColorSpace space = QColorSpace::fromIccProfile(icc);
            if (space.isValid()) {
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
