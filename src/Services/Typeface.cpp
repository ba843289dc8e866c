#include "Services/Typeface.h"

#include "Platform/FontConfiguration.h"

#include <QFile>
#include <QGuiApplication>
#include <QFontDatabase>
#include <QResource>

#include <cmath>

namespace {

// Interface sizes are logical pixels; Qt fonts take points at 96 logical dpi.
constexpr double pointsPerLayoutPoint = 72.0 / 96.0;

// TrueType, not woff2: unpacking the woff2 mincho face cost ~200 ms at every start.
const QString fontExtension = QStringLiteral(".ttf");

QString wantedName(Typeface::Design design)
{
    switch (design) {
    case Typeface::Design::standard:
        return QStringLiteral("IBMPlexSans");
    case Typeface::Design::monospaced:
        return QStringLiteral("IBMPlexMono");
    case Typeface::Design::serif:
        return QStringLiteral("ZenOldMincho");
    }
    return {};
}

// Static cuts that lack a shared typographic family name register as a family
// of their own ("IBM Plex Mono Medium"); the weight's style name finds them.
QString weightStyle(QFont::Weight weight)
{
    switch (weight) {
    case QFont::Thin:
        return QStringLiteral("Thin");
    case QFont::ExtraLight:
        return QStringLiteral("ExtraLight");
    case QFont::Light:
        return QStringLiteral("Light");
    case QFont::Normal:
        return {};
    case QFont::Medium:
        return QStringLiteral("Medium");
    case QFont::DemiBold:
        return QStringLiteral("SemiBold");
    case QFont::Bold:
        return QStringLiteral("Bold");
    case QFont::ExtraBold:
        return QStringLiteral("ExtraBold");
    case QFont::Black:
        return QStringLiteral("Black");
    }
    return {};
}

// The design of a face we ship, by its family name.
std::optional<Typeface::Design> shippedDesign(const QString& family)
{
    QString name = family;
    name.remove(u' ');
    for (const auto design : {Typeface::Design::standard, Typeface::Design::monospaced, Typeface::Design::serif}) {
        if (name.startsWith(wantedName(design)))
            return design;
    }
    return std::nullopt;
}

const char* genericName(Typeface::Design design)
{
    switch (design) {
    case Typeface::Design::standard:
        return "sans-serif";
    case Typeface::Design::monospaced:
        return "monospace";
    case Typeface::Design::serif:
        return "serif";
    }
    return "sans-serif";
}

// The characters a face must hold to draw a text: spaces, controls, format
// characters and variation selectors draw nothing of their own.
QList<char32_t> drawnCharacters(QStringView text)
{
    QList<char32_t> out;
    for (const char32_t c : text.toUcs4()) {
        const auto category = QChar::category(c);
        if (QChar::isSpace(c) || category == QChar::Other_Control || category == QChar::Other_Format ||
            (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))
            continue;
        out.append(c);
    }
    return out;
}

QString squeezed(QString name)
{
    name.remove(u' ');
    return name;
}

void setLayoutSize(QFont& f, double size)
{
    // A size that is not a positive number leaves the font at its default size.
    if (size > 0 && std::isfinite(size))
        f.setPointSizeF(size * pointsPerLayoutPoint);
}

std::function<int()>& typeSizeProvider()
{
    static std::function<int()> p;
    return p;
}

// A font stored as it is among the program's resources is used where it lies.
// Registered by name, it would be read into memory, and Qt would read it once
// more for each face it draws with.
int addFont(const QString& path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.size() > 0)
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())));
    return QFontDatabase::addApplicationFont(path);
}

} // namespace

const QStringList& Typeface::resourceNames()
{
    static const QStringList names{
        QStringLiteral("IBMPlexSans-Variable"), QStringLiteral("IBMPlexSans-Medium"),
        QStringLiteral("IBMPlexMono-Regular"),  QStringLiteral("IBMPlexMono-Medium"),
        QStringLiteral("IBMPlexMono-SemiBold"), QStringLiteral("ZenOldMincho-Regular"),
    };
    return names;
}

Typeface::Library::Library(QStringList roots) : m_roots(std::move(roots)) {}

void Typeface::Library::registerFonts()
{
    if (!registered.isEmpty())
        return;
    for (const QString& name : resourceNames()) {
        for (const QString& root : m_roots) {
            const QString path = root + name + fontExtension;
            if (!QFile::exists(path))
                continue;
            if (addFont(path) >= 0)
                registered.insert(name);
            break;
        }
    }
    const QStringList families = QFontDatabase::families();
    available = QSet<QString>(families.begin(), families.end());
}

std::optional<QString> Typeface::Library::resolved(const QString& wanted)
{
    if (auto it = m_resolvedNames.constFind(wanted); it != m_resolvedNames.cend())
        return *it;
    for (const QString& family : std::as_const(available)) {
        if (squeezed(family) == wanted) {
            m_resolvedNames.insert(wanted, family);
            return family;
        }
    }
    return std::nullopt;
}

QFont Typeface::Library::font(Design design, double size, QFont::Weight weight, double factor)
{
    const double scaled = size * factor;
    const QString wanted = wantedName(design);
    std::optional<QString> family;
    if (const QString style = weightStyle(weight); !style.isEmpty())
        family = resolved(wanted + style);
    if (!family)
        family = resolved(wanted);
    if (!family)
        return Typeface::system(scaled, weight, design);
    QFont f;
    f.setFamilies({*family});
    setLayoutSize(f, scaled);
    f.setWeight(weight);
    return f;
}

bool Typeface::Library::holdsAll(const QString& family, QStringView text)
{
    auto it = m_faces.find(family);
    if (it == m_faces.end()) {
        QFont f;
        f.setFamilies({family});
        it = m_faces.insert(family, QRawFont::fromFont(f));
    }
    // A face that cannot be read is left to draw as it would.
    if (!it->isValid() || it->familyName() != family)
        return true;
    for (const char32_t c : drawnCharacters(text)) {
        if (!it->supportsCharacter(c))
            return false;
    }
    return true;
}

Typeface::Drawing Typeface::Library::drawing(const QFont& font, const QString& text)
{
    // Only the mincho face is a subset of its script (some kana and kanji):
    // the others hold none of a script they lack, which then falls back whole.
    // A caller's own list of families is its own choice of fallback.
    const QString family = font.families().value(0, font.family());
    const std::optional<Design> design = shippedDesign(family);
    if (design != Design::serif || font.families().size() > 1 || text.isEmpty() || holdsAll(family, text))
        return {font, text};
    if (!m_watchesFonts && qGuiApp) {
        // A font added or removed may hold a text that none held before.
        m_watchesFonts = true;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [this] {
            m_faces.clear();
            m_wholeFamilies.clear();
        });
    }
    Drawing out{Typeface::system(layoutSize(font), QFont::Weight(font.weight()), *design), text};
    out.font.setItalic(font.italic());
    out.font.setLetterSpacing(font.letterSpacingType(), font.letterSpacing());
    const QString key = QString::number(int(*design)) + u'\n' + text;
    auto it = m_wholeFamilies.find(key);
    if (it == m_wholeFamilies.end()) {
        if (m_wholeFamilies.size() > 512)
            m_wholeFamilies.clear();
        it = m_wholeFamilies.insert(
            key, FontConfiguration::familyHoldingAll(drawnCharacters(text), genericName(*design),
                                                     [](const QString& name) { return shippedDesign(name).has_value(); }));
    }
    if (*it) {
        out.font.setFamilies({**it});
        return out;
    }
    // No font holds it all: the system face draws what it has and a box for
    // each character it lacks, rather than the subset's kana beside another
    // face's boxes, or nothing at all where a face's missing glyph is blank.
    const QRawFont face = QRawFont::fromFont(out.font);
    if (!face.isValid())
        return out;
    QString marked;
    for (const char32_t c : text.toUcs4()) {
        const QList<char32_t> one = drawnCharacters(QString::fromUcs4(&c, 1));
        if (!one.isEmpty() && !face.supportsCharacter(c))
            marked += QChar(0x25A1); // □
        else
            marked += QString::fromUcs4(&c, 1);
    }
    out.text = marked;
    return out;
}

Typeface::Library& Typeface::shared()
{
    static Library library;
    return library;
}

void Typeface::registerFonts()
{
    shared().registerFonts();
}

const QSet<QString>& Typeface::registered()
{
    return shared().registered;
}

const QSet<QString>& Typeface::available()
{
    return shared().available;
}

QFont Typeface::sans(double size, QFont::Weight weight)
{
    return shared().font(Design::standard, size, weight, scale());
}

QFont Typeface::mono(double size, QFont::Weight weight)
{
    return shared().font(Design::monospaced, size, weight, scale());
}

QFont Typeface::mincho(double size, QFont::Weight weight)
{
    return shared().font(Design::serif, size, weight, scale());
}

Typeface::Drawing Typeface::drawing(const QFont& font, const QString& text)
{
    return shared().drawing(font, text);
}

QFont Typeface::system(double size, QFont::Weight weight, Design design)
{
    QFont f;
    switch (design) {
    case Design::standard:
        f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        break;
    case Design::monospaced:
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        break;
    case Design::serif:
        f.setFamilies({QStringLiteral("serif")});
        f.setStyleHint(QFont::Serif);
        break;
    }
    setLayoutSize(f, size);
    f.setWeight(weight);
    return f;
}

void Typeface::setTypeSizeProvider(std::function<int()> provider)
{
    typeSizeProvider() = std::move(provider);
}

double Typeface::scale()
{
    const auto& p = typeSizeProvider();
    const int index = p ? p() : 0;
    if (index < 0 || index >= int(typeSizeFactors.size()))
        return typeSizeFactors[0];
    return typeSizeFactors[std::size_t(index)];
}

double Typeface::layoutSize(const QFont& font)
{
    return font.pointSizeF() / pointsPerLayoutPoint;
}
