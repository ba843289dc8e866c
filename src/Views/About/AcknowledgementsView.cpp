/*
 * Shows a fixed-width list of credits, each with its licence text, in a scroll area that grows
 * with its content up to a cap taken from the screen. The constructor settles the cap, builds one
 * block per entry of credits() and sets the first height. For each block text() finds and strictly
 * decodes the licence, and LicenceReflow rearranges it for the column. Afterwards the inner column
 * reports its resizes to setContentHeight, which sizes the list and then the whole view.
 */
#include "Views/About/AcknowledgementsView.h"

#include "Services/Typeface.h"
#include "Views/About/LicenceReflow.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Lists/ThinScrollBar.h"
#include "Views/Kit/Swatches/SealMark.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Shell/WindowDragHandle.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Serves the free functions below, which have no class tr() to call. The context is the class's
// name, so their strings are looked up beside those of the members.
QString tr(const char* text)
{
    return QCoreApplication::translate("AcknowledgementsView", text);
}

// Text the user can select and copy, in a colour of the window's theme.
class LicenceText : public QLabel {
public:
    LicenceText(const QString& text, QWidget* parent) : QLabel(parent)
    {
        // Plain text keeps angle brackets in a licence, as in "<year>", from being taken for
        // markup.
        setTextFormat(Qt::PlainText);
        setText(text);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFont(Typeface::mono(9.5, QFont::Normal));
        setContentsMargins(0, 0, 0, 0);
    }

    // A long word (an address) never widens the list past its column: the
    // text wraps within the width it is given.
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The theme may have changed since the last paint.
        const Palette& theme = ViewEnvironment::palette(this);
        QPalette colours = palette();
        // setPalette can ask for another paint, so it is called only when the secondary ink is no
        // longer the label's text colour; the four roles are then replaced together.
        if (colours.color(QPalette::WindowText) != theme.inkSecondary) {
            colours.setColor(QPalette::WindowText, theme.inkSecondary);
            colours.setColor(QPalette::Text, theme.inkSecondary);
            colours.setColor(QPalette::Highlight, ViewEnvironment::faded(theme.seal, 0.35));
            colours.setColor(QPalette::HighlightedText, theme.ink);
            setPalette(colours);
        }
        QLabel::paintEvent(event);
    }
};

class Bar : public QWidget {
public:
    explicit Bar(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).hairline); }
};

// The list's column; tells the view its laid-out height.
class CreditColumn : public QWidget {
public:
    CreditColumn(AcknowledgementsView* view, QWidget* parent) : QWidget(parent), m_view(view) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // height() is already the new size here. The call may resize the list and with it this
        // column again; that circle ends once the height repeats.
        m_view->setContentHeight(height());
    }

private:
    AcknowledgementsView* m_view;
};

QWidget* creditView(const AcknowledgementsView::Credit& credit, const QString& root, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    // At a large type the row may not hold all three: the author gives way
    // first, then the work's name, each ending in "…"; the licence stays whole.
    auto* name = new TextLine(credit.name, Typeface::mincho(14, QFont::Medium), [](const Palette& p) { return p.ink; },
                              box);
    name->setElides(true);
    name->setObjectName(QStringLiteral("name"));
    auto* by = new TextLine(credit.by, Typeface::sans(11.5, QFont::Normal),
                            [](const Palette& p) { return p.inkSecondary; }, box);
    by->setElides(true);
    by->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(name, 0, Qt::AlignBaseline);
    // The stretch of 1 gives the author the spare width, which pushes the licence to the right
    // edge. Baseline alignment keeps the three font sizes on one line.
    head->addWidget(by, 1, Qt::AlignBaseline);
    auto* licence = new TextLine(credit.licence.toUpper(), Typeface::mono(8.5, QFont::Normal),
                                 [](const Palette& p) { return p.inkTertiary; }, box);
    licence->setTracking(1.2);
    licence->setObjectName(QStringLiteral("licence"));
    head->addWidget(licence, 0, Qt::AlignBaseline);
    rows->addLayout(head);

    auto* role = new TextLine(credit.role, Typeface::sans(11.5, QFont::Normal),
                              [](const Palette& p) { return p.inkSecondary; }, box);
    role->setElides(true);
    rows->addWidget(role);
    // The layout already puts its own 6 between the role and the text; 2 more make 8.
    rows->addSpacing(8 - 6);
    // A missing, unreadable or badly encoded file gives none and shows the message below; an empty
    // file still counts as a text.
    const auto text = AcknowledgementsView::text(credit, root);
    // The texts' own breaks suit their files' width, not the column's.
    auto* body = new LicenceText(
        text ? LicenceReflow::reflowed(*text) : tr("Licence text missing from this build."), box);
    body->setObjectName(QStringLiteral("licenceText"));
    rows->addWidget(body);
    return box;
}

} // namespace

const std::vector<AcknowledgementsView::Credit>& AcknowledgementsView::credits()
{
    // Built on the first call and kept, so the translated roles stay in the language in force at
    // that moment. The entries appear in the window in this order.
    static const std::vector<Credit> all{
        {QStringLiteral("color-name-list"), QStringLiteral("David Aerne"), tr("The names given to colours"),
         QStringLiteral("MIT"), QStringLiteral("color-name-list")},
        {QStringLiteral("spectral.js"), QStringLiteral("Ronald van Wijnen"), tr("Pigment mixing on the Bench"),
         QStringLiteral("MIT"), QStringLiteral("spectral.js")},
        {QStringLiteral("IBM Plex Sans and Mono"), QStringLiteral("IBM Corp."), tr("The text and the values"),
         QStringLiteral("SIL Open Font License 1.1"), QStringLiteral("OFL-IBMPlex")},
        {QStringLiteral("Zen Old Mincho"), QStringLiteral("The Zen Old Mincho Project Authors"),
         tr("The names and the seal"), QStringLiteral("SIL Open Font License 1.1"), QStringLiteral("OFL-ZenOldMincho")},
        {QStringLiteral("Lucide"), QStringLiteral("Lucide Icons and Contributors"), tr("The interface icons"),
         QStringLiteral("ISC"), QStringLiteral("Lucide")},
        {QStringLiteral("Qt 6"), QStringLiteral("The Qt Company and contributors"), tr("Windows, text and pictures"),
         QStringLiteral("LGPL-3.0"), QStringLiteral("Qt")},
        {QStringLiteral("Little CMS 2"), QStringLiteral("Marti Maria Saguer"), tr("Colour profiles and CMYK"),
         QStringLiteral("MIT"), QStringLiteral("LittleCMS")},
        {QStringLiteral("libplist"), QStringLiteral("The libimobiledevice project"), tr("Colour lists"),
         QStringLiteral("LGPL-2.1"), QStringLiteral("libplist")},
        {QStringLiteral("ICU"), QStringLiteral("Unicode, Inc."), tr("Text patterns of stylesheets and searches"),
         QStringLiteral("Unicode License"), QStringLiteral("ICU")},
        {QStringLiteral("libpng"), QStringLiteral("The PNG Reference Library Authors"), tr("Exported pictures"),
         QStringLiteral("libpng"), QStringLiteral("libpng")},
        {QStringLiteral("XCB"), QStringLiteral("Bart Massey, Jamey Sharp and Josh Triplett"),
         tr("The global hot key on X11"), QStringLiteral("MIT"), QStringLiteral("XCB")},
        {QStringLiteral("PDFium"), QStringLiteral("The PDFium Authors"), tr("Pictures of PDF pages"),
         QStringLiteral("BSD-3-Clause"), QStringLiteral("PDFium")},
        {QStringLiteral("libheif"), QStringLiteral("struktur AG, Dirk Farin and Joachim Bauch"), tr("HEIC pictures"),
         QStringLiteral("LGPL-3.0-or-later"), QStringLiteral("libheif")},
    };
    return all;
}

std::optional<QString> AcknowledgementsView::decodeUtf8(const QByteArray& bytes)
{
    // fromUtf8 never fails; a strict decoder tells a wrong file from a licence.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoding runs in the conversion to QString, so hasError() has to come after it; with
    // `auto` here nothing would be decoded yet. Being stateless, the decoder reports a sequence
    // cut off at the end, such as a lone 0xC3, as an error rather than waiting for more bytes.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> AcknowledgementsView::text(const Credit& credit, const QString& root)
{
    // With root ":/" and file "Qt" this tries ":/Licences/Qt.txt", then ":/Qt.txt". The root is
    // joined as it stands, so it must end in a slash. The first path that exists decides: if it
    // cannot be opened or decoded, the second is not tried.
    for (const QString& path : {root + QStringLiteral("Licences/") + credit.file + QStringLiteral(".txt"),
                                root + credit.file + QStringLiteral(".txt")}) {
        QFile file(path);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return decodeUtf8(file.readAll());
    }
    return std::nullopt;
}

int AcknowledgementsView::listCap(std::optional<double> visibleHeight)
{
    if (!visibleHeight)
        return 550;
    // 1079.5 gives 929; 120 would give -30 and is raised to 0, because the result limits a
    // widget's height.
    return std::max(0, int(std::floor(*visibleHeight - 150)));
}

// The two layers of `visibleHeight` mean different things: an empty outer one asks the primary
// screen, an empty inner one says there is no screen and leads to the cap of 550.
AcknowledgementsView::AcknowledgementsView(QWidget* parent, const QString& root,
                                           std::optional<std::optional<double>> visibleHeight)
    : QWidget(parent)
{
    if (!visibleHeight) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // The explicit optional<double> gives both branches the inner type, so the outer layer is
        // filled even without a screen and can be dereferenced below.
        visibleHeight = screen ? std::optional<double>(screen->availableGeometry().height()) : std::nullopt;
    }
    m_cap = listCap(*visibleHeight);
    setFixedWidth(contentWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sideInset, endInset, sideInset, endInset);
    column->setSpacing(0);

    auto* header = new WindowDragHandle(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 12);
    m_close = new CloseDot(header);
    disconnect(m_close, &QAbstractButton::clicked, m_close, nullptr);
    connect(m_close, &QAbstractButton::clicked, this, [this] { window()->close(); });
    headerRow->addWidget(m_close);
    headerRow->addStretch(1);
    auto* seal = new SealMark(12, header);
    seal->setFixedSize(seal->sizeHint());
    headerRow->addWidget(seal);
    // The dot's face, not its hit area, stands at the inset.
    header->setContentsMargins(-int(CloseDot::hitMargin), 0, 0, 0);
    column->addWidget(header);

    auto* title = new TextLine(tr("ACKNOWLEDGEMENTS"), Typeface::mono(9.5, QFont::Normal),
                               [](const Palette& p) { return p.inkTertiary; }, this);
    title->setTracking(2);
    column->addWidget(title);
    column->addSpacing(14);

    m_list = new QScrollArea(this);
    m_list->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width, so the licence texts wrap to it; this is also what
    // resizes the column and makes it report its height.
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollBar(new ThinScrollBar(m_list));
    m_list->viewport()->setAutoFillBackground(false);
    auto* inner = new CreditColumn(this, m_list);
    inner->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const auto& all = credits();
    for (std::size_t i = 0; i < all.size(); ++i) {
        rows->addWidget(creditView(all[i], root, inner));
        // A rule goes between credits, not after the last: 13 credits get 12 rules, each with 18
        // above and below. Comparing i + 1 avoids size() - 1, which would wrap round for an empty
        // list.
        if (i + 1 < all.size()) {
            rows->addSpacing(18);
            auto* rule = new Bar(inner);
            rule->setObjectName(QStringLiteral("rule"));
            rows->addWidget(rule);
            rows->addSpacing(18);
        }
    }
    m_list->setWidget(inner);
    // The scroll area fills its widget; the list stands on the window's ground.
    inner->setAutoFillBackground(false);
    // The list has to be in this layout before setContentHeight runs below, because that call
    // takes the view's height from the layout.
    column->addWidget(m_list);

    // The first height comes from the column laid out at the list's width.
    setContentHeight(rows->totalHeightForWidth(contentWidth - 2 * sideInset));
}

void AcknowledgementsView::setContentHeight(int height)
{
    if (height <= 1 || height == m_contentHeight)
        return;
    // Stored before the list is resized, because resizing can bring a nested call through the
    // column's resizeEvent, which then finds the height unchanged and returns. The value kept is
    // the uncapped height.
    m_contentHeight = height;
    // With a cap of 930, a column of 4000 gives a list of 930 that scrolls, and a column of 600 a
    // list of 600.
    m_list->setFixedHeight(std::min(m_cap, m_contentHeight));
    // The case is split because a box layout with no item whose height depends on its width
    // answers -1 when asked for a height at a width; the size hint serves then.
    if (QLayout* l = layout())
        setFixedHeight(l->hasHeightForWidth() ? l->totalHeightForWidth(contentWidth) : l->totalSizeHint().height());
}

void AcknowledgementsView::paintEvent(QPaintEvent*)
{
    // This ground shows behind the list too, since its viewport and column do not fill their own
    // backgrounds.
    QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).ground);
}
