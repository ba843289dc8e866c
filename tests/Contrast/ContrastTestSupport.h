#pragma once

// Doubles for the contrast board's seams: open workspaces and installed fonts.
#include "Contrast/ContrastBoard.h"
#include "Services/FontCatalogue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <ostream>

// GoogleTest finds PrintTo through the namespace of the printed type, so this one and the next
// must stay outside ContrastTest.
inline void PrintTo(const QUuid& id, std::ostream* os)
{
    *os << id.toString(QUuid::WithoutBraces).toStdString();
}

inline void PrintTo(const ContrastBoard::Entry& e, std::ostream* os)
{
    *os << "Entry(" << e.id.toString(QUuid::WithoutBraces).left(8).toStdString() << ", " << e.color.r << ' '
        << e.color.g << ' ' << e.color.b << ' ' << e.color.a << ", "
        << (e.givenName ? e.givenName->toStdString() : std::string("no name")) << ')';
}

namespace ContrastTest {

inline TvColor rgb(int r, int g, int b, double a = 1)
{
    return TvColor(r / 255.0, g / 255.0, b / 255.0, a);
}

// A workspace's hand-built palette; names by position.
struct FakeWorkspace {
    QUuid id = QUuid::createUuid();
    QList<TvColor> colours;
    QList<std::optional<QString>> names;

    [[nodiscard]] ContrastBoard::OpenPalette palette() const
    {
        ContrastBoard::OpenPalette p;
        p.workspace = id;
        p.colours = colours;
        for (qsizetype i = 0; i < colours.size(); ++i) {
            // Swatch ids are made anew at each call, so two palettes from the same workspace never
            // share them; compare by colour or position.
            const QUuid swatch = QUuid::createUuid();
            p.swatchIDs.append(swatch);
            // The list of names may be shorter than the colours; those past its end, or with an
            // empty optional, go unnamed.
            if (i < names.size() && names[i])
                p.names.insert(swatch, *names[i]);
        }
        return p;
    }
};

// Installs itself as the board's workspace source for its lifetime.
class FakeWorkspaces {
public:
    QList<FakeWorkspace> registered;                // in window order
    std::optional<FakeWorkspace> unregisteredFront; // the front-most state when none is registered
    std::optional<QUuid> currentID;                 // the last key workspace

    FakeWorkspaces()
    {
        // Both functions capture this object, which is why it cannot be copied and why the
        // destructor must take them out again.
        ContrastBoard::setWorkspaceSource({
            [this] {
                QList<ContrastBoard::OpenPalette> out;
                for (const auto& w : registered)
                    out.append(w.palette());
                return out;
            },
            [this]() -> std::optional<ContrastBoard::OpenPalette> {
                // The current workspace is chosen by currentID, then the first registered one,
                // also when currentID matches none, then the unregistered front, and otherwise
                // nothing.
                for (const auto& w : registered) {
                    if (currentID && w.id == *currentID)
                        return w.palette();
                }
                if (!registered.isEmpty())
                    return registered.first().palette();
                if (unregisteredFront)
                    return unregisteredFront->palette();
                return std::nullopt;
            },
        });
    }
    ~FakeWorkspaces() { ContrastBoard::setWorkspaceSource({}); }
    FakeWorkspaces(const FakeWorkspaces&) = delete;
    FakeWorkspaces& operator=(const FakeWorkspaces&) = delete;
};

// A catalogue of made-up families; installs itself as the shared catalogue.
class FakeFontCatalogue final : public FontCatalogue {
public:
    QStringList order;
    QHash<QString, QList<Member>> byFamily;
    QSet<QString> unmakeable; // styles whose font cannot be made

    FakeFontCatalogue() { FontCatalogue::setShared(this); }
    ~FakeFontCatalogue() override { FontCatalogue::setShared(nullptr); }

    void add(const QString& family, QList<Member> members)
    {
        order.append(family);
        byFamily.insert(family, std::move(members));
    }

    [[nodiscard]] QStringList families() const override { return order; }
    [[nodiscard]] QList<Member> members(const QString& family) const override
    {
        return byFamily.value(family);
    }
    [[nodiscard]] std::optional<QFont> font(const QString& family, const QString& style,
                                            double pixelSize) const override
    {
        // A style must belong to the family and not be listed as unmakeable, which counts by style
        // name for every family.
        bool known = false;
        for (const auto& m : byFamily.value(family))
            known = known || m.style == style;
        if (!known || unmakeable.contains(style))
            return std::nullopt;
        QFont f(family);
        f.setStyleName(style);
        f.setPointSizeF(pixelSize);
        return f;
    }
};

} // namespace ContrastTest
