#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <memory>

// The first page of a PDF document. Read by the PDF module (Platform/Modules.h),
// so the PDF renderer and the network stack it brings are loaded at the first
// PDF picture, not at every start.
class PdfPages {
public:
    virtual ~PdfPages() = default;
    // The first page's size in points.
    [[nodiscard]] virtual QSizeF firstPageSize() const = 0;
    // The first page drawn at `size` pixels; a null image when it cannot be.
    [[nodiscard]] virtual QImage renderFirstPage(QSize size) = 0;

    // Nothing when the data is not a readable document with a page, or the
    // module cannot be opened.
    static std::unique_ptr<PdfPages> open(const QByteArray& data);
};

// The module's entry point: the document read from `data`, owned by the
// caller, or nullptr.
extern "C" {
using TaveloOpenPdf = PdfPages* (*)(const QByteArray* data);
}
