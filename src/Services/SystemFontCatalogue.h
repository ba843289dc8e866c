#pragma once

#include "Services/FontCatalogue.h"

// The fonts that Qt's font database knows (fontconfig, and the fonts the
// application registered). Each member's width comes from its OS/2 table,
// else from its style name; oblique styles count as italic.
class SystemFontCatalogue final : public FontCatalogue {
public:
    [[nodiscard]] QStringList families() const override;
    [[nodiscard]] QList<Member> members(const QString& family) const override;
    [[nodiscard]] std::optional<QFont> font(const QString& family, const QString& style,
                                            double pixelSize) const override;

    // A listed family's name without the foundry Qt adds to tell makers apart.
    [[nodiscard]] static QString withoutFoundry(const QString& listed);
    // The families a person would choose among: without fontconfig's generic
    // names ("Serif", "Sans Serif", "Monospace") and without a family named
    // after another listed one and a weight ("… Medium", "… SemiBold"), which
    // is that family's member listed again.
    [[nodiscard]] static QStringList distinctFamilies(const QStringList& families);
    // Width class from style-name words, for fonts without an OS/2 table.
    [[nodiscard]] static int widthClassFromStyleName(const QString& style);
};
