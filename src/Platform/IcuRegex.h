#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct URegularExpression;

// One ICU regular expression (ICU syntax, as the platform's regular-expression
// class reads it), compiled once. Offsets are UTF-16 code units into the text
// searched, which is matched in place (QString data is UTF-16 already).
//
// Thread-safe: a matcher is cloned from the compiled pattern for each thread
// that needs one at a time and kept in a small pool, so one instance may be
// used from any number of threads at once.
class IcuRegex {
public:
    enum class Option { none, caseInsensitive };

    struct Match {
        qsizetype start = 0; // of the whole match
        qsizetype end = 0;
        // [start, end) of capture groups 1, 2, …; a group that took no part
        // in the match is (-1, -1).
        QVarLengthArray<std::pair<qsizetype, qsizetype>, 4> groups;

        // Text of group n (1-based); empty when it took no part.
        [[nodiscard]] QStringView group(QStringView text, int n) const;
    };

    explicit IcuRegex(const QString& pattern, Option option = Option::none);
    ~IcuRegex();
    IcuRegex(const IcuRegex&) = delete;
    IcuRegex& operator=(const IcuRegex&) = delete;

    // False when the pattern did not compile; such an expression never matches.
    [[nodiscard]] bool isValid() const { return m_pattern != nullptr; }
    [[nodiscard]] const QString& pattern() const { return m_source; }

    // The leftmost match at or after `from`, or nothing.
    [[nodiscard]] std::optional<Match> firstMatch(QStringView text, qsizetype from = 0) const;
    [[nodiscard]] bool contains(QStringView text) const { return firstMatch(text).has_value(); }
    // The match that begins exactly at `start`, or nothing: what a search would
    // find there. Anchors and look-behind see the text before `start`.
    [[nodiscard]] std::optional<Match> matchAt(QStringView text, qsizetype start) const;
    // Every match, left to right, without overlaps (as a global search).
    // The visitor returns false to stop early.
    void forEachMatch(QStringView text, const std::function<bool(const Match&)>& visit) const;
    [[nodiscard]] std::vector<Match> matches(QStringView text) const;
    // Every match replaced by the template, in which "$n" stands for group n
    // and a backslash takes the next character literally.
    [[nodiscard]] QString replaced(QStringView text, QStringView replacementTemplate) const;

private:
    class Lease;

    URegularExpression* acquire() const;
    void release(URegularExpression* matcher) const;

    QString m_source;
    URegularExpression* m_pattern = nullptr; // only ever cloned, never matched with
    mutable std::mutex m_poolLock;           // guards m_pool and cloning
    mutable std::vector<URegularExpression*> m_pool;
};
