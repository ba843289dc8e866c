/*
 * Supplies the quotations from a function-local static, filled by a lambda on the first call and
 * returned by reference afterwards.
 */
#include "Workspace/Quote.h"

#include <QCoreApplication>

const std::vector<Quote>& Quote::all()
{
    static const std::vector<Quote> quotes = [] {
        // Translation happens once, while the list is being built, so a translator has to be
        // installed before the first call; one installed later leaves these texts unchanged. The
        // authors' names bypass translation.
        auto tr = [](const char* text) { return QCoreApplication::translate("Quote", text); };
        return std::vector<Quote>{
            {tr("Colour is the keyboard, the eyes are the hammers, the soul is the piano with many strings."),
             QStringLiteral("Wassily Kandinsky")},
            {tr("Colours are the deeds and sufferings of light."),
             QStringLiteral("Johann Wolfgang von Goethe")},
            {tr("The purest and most thoughtful minds are those which love colour the most."),
             QStringLiteral("John Ruskin")},
            {tr("Colour possesses me. I don't have to pursue it."), QStringLiteral("Paul Klee")},
            {tr("Colour is the place where our brain and the universe meet."),
             QStringLiteral("Paul Cézanne")},
            {tr("There is no blue without yellow and without orange."), QStringLiteral("Vincent van Gogh")},
            {tr("Colour is my day-long obsession, joy and torment."), QStringLiteral("Claude Monet")},
        };
    }();
    return quotes;
}
