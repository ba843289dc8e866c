/*
 * Fetches the PDF module's entry point by name and gives the document it returns an owner.
 */
#include "Services/PdfPages.h"

#include "Platform/Modules.h"

std::unique_ptr<PdfPages> PdfPages::open(const QByteArray& data)
{
    const auto open =
        reinterpret_cast<TaveloOpenPdf>(Modules::entry(QStringLiteral("pdf"), "tavelo_open_pdf"));
    return std::unique_ptr<PdfPages>(open ? open(&data) : nullptr);
}
