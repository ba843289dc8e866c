#pragma once

#include "Model/TvColor.h"

#include <QHash>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <vector>

// Names any colour after the nearest colour (plain squared distance in OKLab)
// of the colour-name list among the resources; of equally near entries the
// earliest in the list wins. Safe to call from any thread.
class ColorNames {
public:
    static inline const QString defaultListPath = QStringLiteral(":/colornames.tsv");

    explicit ColorNames(QString listPath = defaultListPath);
    ~ColorNames();
    ColorNames(const ColorNames&) = delete;
    ColorNames& operator=(const ColorNames&) = delete;

    static ColorNames& shared();

    // The nearest listed name, or the colour's hex when the list is empty.
    QString name(const TvColor& color);

    // Number of entries read (loads the list).
    qsizetype count();

    // Reads the list, and names `colours`, on a thread of its own, where
    // that is still to do and no such thread is at work: a view that will
    // name colours asks ahead, and its first frame finds them named.
    void loadAhead(std::vector<TvColor> colours = {});

private:
    struct Entry {
        double L;
        double a;
        double b;
        QString name;
    };
    struct Node {
        double p[3]; // the entry's L, a, b, kept here for locality
        int entry;  // index into m_entries
        int axis;   // 0 L, 1 a, 2 b
        int left;   // node index or -1
        int right;
    };

    void loadIfNeeded();
    int buildTree(std::vector<int>& indices, int begin, int end);
    int nearest(double L, double a, double b) const;

    const QString m_listPath;
    std::mutex m_lock; // guards m_loaded, the filling of the list and m_cache
    bool m_loaded = false;
    // A thread reads ahead (loadAhead); the list waits for it as it ends.
    bool m_readingAhead = false;
    std::condition_variable m_readAheadEnded;
    std::vector<Entry> m_entries;
    std::vector<Node> m_nodes; // exact nearest-neighbour index over m_entries
    int m_root = -1;
    QHash<TvColor, QString> m_cache;
};
