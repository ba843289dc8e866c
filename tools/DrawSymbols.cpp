// Build step: draws the symbols windows show as they open at the pixel sizes
// they ask for, so opening them neither reads nor renders their SVG files.
//
//   DrawSymbols LIST SYMBOLS_DIR OUTPUT.cpp
//
// LIST holds one symbol file a line (its name without ".svg") followed by the
// square pixel sizes to draw it at; '#' starts a comment. The output defines
// the table Views/Kit/Images/DrawnSymbols.h declares: each entry the alpha of
// the symbol rendered the way SvgImage renders a template's layer.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "DrawSymbols: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return fail(QStringLiteral("usage: DrawSymbols LIST SYMBOLS_DIR OUTPUT.cpp"));
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read ") + list.fileName());
    const QString folder = QString::fromLocal8Bit(argv[2]);

    QByteArray bytes;   // every entry's alpha, one after the other
    QByteArray entries; // the table's rows
    int count = 0;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).section(u'#', 0, 0).simplified();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u' ');
        const QString name = fields.first();
        QFile svg(folder + u'/' + name + QStringLiteral(".svg"));
        if (!svg.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + svg.fileName());
        QSvgRenderer renderer(svg.readAll());
        if (!renderer.isValid())
            return fail(svg.fileName() + QStringLiteral(" is not a readable image"));
        for (qsizetype i = 1; i < fields.size(); ++i) {
            bool ok = false;
            const int side = fields[i].toInt(&ok);
            if (!ok || side < 1 || side > 256)
                return fail(QStringLiteral("bad size '") + fields[i] + QStringLiteral("' for ") + name);
            // As SvgImage draws a template's layer.
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            renderer.render(&p, QRectF(0, 0, side, side));
            p.end();
            entries +=
                QStringLiteral("    {u\"%1\", %2, %2, %3},\n").arg(name).arg(side).arg(bytes.size()).toUtf8();
            for (int y = 0; y < side; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < side; ++x)
                    bytes += char(qAlpha(row[x]));
            }
            ++count;
        }
    }

    if (count == 0)
        return fail(QStringLiteral("no sizes in ") + list.fileName());
    QSaveFile out(QString::fromLocal8Bit(argv[3]));
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write ") + out.fileName());
    QByteArray text = "// Made by tools/DrawSymbols.cpp at build time; do not edit.\n"
                      "#include \"Views/Kit/Images/DrawnSymbols.h\"\n\n"
                      "namespace {\n\n"
                      "const unsigned char coverage[] = {";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0)
            text += "\n   ";
        text += ' ' + QByteArray::number(uchar(bytes[i])) + ',';
    }
    text += "\n};\n\n"
            "const DrawnSymbols::Entry table[] = {\n" +
            entries +
            "};\n\n"
            "} // namespace\n\n"
            "std::span<const DrawnSymbols::Entry> DrawnSymbols::entries()\n{\n"
            "    return {table, " +
            QByteArray::number(count) +
            "};\n}\n\n"
            "const unsigned char* DrawnSymbols::Entry::coverage() const\n{\n"
            "    return ::coverage + offset;\n}\n";
    out.write(text);
    return out.commit() ? 0 : fail(QStringLiteral("cannot write ") + out.fileName());
}
