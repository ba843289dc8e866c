#pragma once

// The fixture of the palette-file tests that save what they open, and the
// files as other programs write them that several of those tests read.
#include "FilesFixture.h"

#include "Model/ColorProfiles.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <sys/time.h>

class Kept : public FilesFixture {
protected:
    void TearDown() override
    {
        ColorProfiles::shared().selectRGB(ColorProfiles::defaultRGBName);
        FilesFixture::TearDown();
    }

    // A file of the shared test data, copied into the test's folder.
    QString copied(const QString& name)
    {
        const QString file = path(name);
        writeBytes(file, readBytes(QStringLiteral(TAVELO_TEST_DATA "/palettes/") + name));
        return file;
    }

    static QString gplOf(int count)
    {
        QString text = QStringLiteral("GIMP Palette\nName: Big\nColumns: 16\n#\n");
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("%1 %2 %3\tC%4\n").arg(i % 256).arg(i / 256).arg(7).arg(i);
        return text;
    }

    // Sets a file's modification time some seconds back.
    static void age(const QString& file, int seconds)
    {
        const qint64 when = QDateTime::currentSecsSinceEpoch() - seconds;
        const timeval times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(file).constData(), times), 0);
    }
};

const QString sunset = QString::fromUtf8("GIMP Palette\nName: Sunset Ærø 日没\nColumns: 4\n# Made by hand\n#\n"
                                         "255 128   0\tOrange\n# Second row\n 10 200   3\tMoss\n"
                                         "  1   2   3\t👩\u200D👩\u200D👧\n# The end\n");

// Lines without names, as GIMP's own palettes have them; an empty line; names
// holding Unicode line ends, which end no line of a GIMP palette.
const QString web =
    QString::fromUtf8("GIMP Palette\nName: Web\nColumns: 6\n#\n255 255 255\n255 255 204\n\n"
                      "  0   0   0\n 10  20  30\tDusk\u2028Dawn\n 40  50  60\tNext\u0085line\n");

// Names as GIMP's own palettes have them: a name met again, a line without
// a name, "Untitled", and names holding NEL, VT and FF, which end no line.
const QString ega = QString::fromUtf8("GIMP Palette\nName: Ega\nColumns: 8\n#\n  0   0   0\tSky\n"
                                      "  0   0 170\tSky\n  0 170   0\tSky 2\n255 255 255\n"
                                      "  0   0   0\tUntitled\n 10  20  30\tNext\u0085line\u000Bvt\u000Cff\n"
                                      "  0 170 170\tSky\n");
