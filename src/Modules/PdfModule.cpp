// The PDF module: everything of the program that needs QtPdf.
#include "Services/PdfPages.h"

#include <QBuffer>
#include <QPdfDocument>

namespace {

class QtPdfPages final : public PdfPages {
public:
    explicit QtPdfPages(const QByteArray& data) : m_bytes(data), m_buffer(&m_bytes)
    {
        if (m_buffer.open(QIODevice::ReadOnly))
            m_document.load(&m_buffer);
    }

    [[nodiscard]] bool isReadable() const
    {
        return m_document.status() == QPdfDocument::Status::Ready && m_document.pageCount() >= 1;
    }

    QSizeF firstPageSize() const override { return m_document.pagePointSize(0); }
    QImage renderFirstPage(QSize size) override { return m_document.render(0, size); }

private:
    // In this order: the document reads from the buffer while it is open.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
};

} // namespace

extern "C" Q_DECL_EXPORT PdfPages* tavelo_open_pdf(const QByteArray* data)
{
    auto pages = std::make_unique<QtPdfPages>(*data);
    return pages->isReadable() ? pages.release() : nullptr;
}
