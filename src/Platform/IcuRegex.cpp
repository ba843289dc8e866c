/*
 * Runs ICU matching for many threads over one compiled pattern. Each search leases a matcher,
 * taken from the pool or cloned, points it at the caller's text, copies the offsets out and hands
 * the matcher back when the lease ends. The lock covers the pool and cloning but not the matching,
 * so searches run side by side. A pattern that did not compile, a failed clone or a text too long
 * for ICU ends as no match.
 */
#include "Platform/IcuRegex.h"

#include <unicode/uregex.h>

#include <climits>

// Holds one matcher from the pool for the length of a search.
class IcuRegex::Lease {
public:
    // The matcher is null when the pattern is invalid or cloning failed, so callers check get()
    // before using it. The expression must outlive the lease, which returns the matcher to it.
    explicit Lease(const IcuRegex& regex) : m_regex(regex), m_matcher(regex.acquire()) {}
    ~Lease()
    {
        if (m_matcher)
            m_regex.release(m_matcher);
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    URegularExpression* get() const { return m_matcher; }

private:
    const IcuRegex& m_regex;
    URegularExpression* m_matcher;
};

namespace {

// A pool never needs more matchers than threads search at once; a few spare
// ones cover the usual case without holding memory for every thread seen.
constexpr std::size_t maxPooled = 8;

bool setText(URegularExpression* matcher, QStringView text)
{
    // ICU counts text in 32-bit integers; a longer text is refused here rather than cut short by
    // the cast below.
    if (text.size() > INT32_MAX)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // An empty view may have a null pointer; ICU wants a real one.
    static const UChar empty[1] = {0};
    const UChar* data = text.isEmpty() ? empty : reinterpret_cast<const UChar*>(text.utf16());
    // ICU keeps the pointer and does not copy the text, so the text must stay alive and unchanged
    // during the search. A pooled matcher still points at its last text, hence a call here before
    // each search. It also resets position and region, so forEachMatch() starts at the beginning.
    uregex_setText(matcher, data, int32_t(text.size()), &status);
    return U_SUCCESS(status);
}

IcuRegex::Match currentMatch(URegularExpression* matcher)
{
    UErrorCode status = U_ZERO_ERROR;
    IcuRegex::Match m;
    // Group 0 is the whole match. Capture group g lands at index g - 1 of `groups`; ICU gives -1
    // for both ends of a group that took no part.
    m.start = uregex_start(matcher, 0, &status);
    m.end = uregex_end(matcher, 0, &status);
    const int32_t groups = uregex_groupCount(matcher, &status);
    for (int32_t g = 1; g <= groups; ++g)
        m.groups.append({uregex_start(matcher, g, &status), uregex_end(matcher, g, &status)});
    return m;
}

} // namespace

QStringView IcuRegex::Match::group(QStringView text, int n) const
{
    // Group 0 is not served here and gives an empty view, as does a number past the last group.
    // `text` must be the text that was searched, since the match holds only offsets.
    if (n < 1 || n > groups.size())
        return {};
    const auto [s, e] = groups[n - 1];
    if (s < 0 || e < s)
        return {};
    return text.sliced(s, e - s);
}

IcuRegex::IcuRegex(const QString& pattern, Option option) : m_source(pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    const uint32_t flags = option == Option::caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
    URegularExpression* compiled = uregex_open(reinterpret_cast<const UChar*>(pattern.utf16()),
                                               int32_t(pattern.size()), flags, &parseError, &status);
    // On failure m_pattern stays null, which is what isValid() and acquire() test.
    if (U_SUCCESS(status))
        m_pattern = compiled;
    else if (compiled)
        uregex_close(compiled);
}

IcuRegex::~IcuRegex()
{
    // Covers the matchers in the pool, not those on lease, so searches must have ended before the
    // object goes.
    for (URegularExpression* matcher : m_pool)
        uregex_close(matcher);
    if (m_pattern)
        uregex_close(m_pattern);
}

URegularExpression* IcuRegex::acquire() const
{
    if (!m_pattern)
        return nullptr;
    std::lock_guard lock(m_poolLock);
    if (!m_pool.empty()) {
        URegularExpression* matcher = m_pool.back();
        m_pool.pop_back();
        return matcher;
    }
    // Cloning reads the shared compiled pattern; doing it under the lock keeps
    // that read away from every other clone.
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression* matcher = uregex_clone(m_pattern, &status);
    if (U_FAILURE(status)) {
        if (matcher)
            uregex_close(matcher);
        return nullptr;
    }
    return matcher;
}

void IcuRegex::release(URegularExpression* matcher) const
{
    {
        std::lock_guard lock(m_poolLock);
        // If ten threads search at once and then finish, eight matchers are kept and two are
        // closed. Closing happens after the lock is let go.
        if (m_pool.size() < maxPooled) {
            m_pool.push_back(matcher);
            return;
        }
    }
    uregex_close(matcher);
}

std::optional<IcuRegex::Match> IcuRegex::firstMatch(QStringView text, qsizetype from) const
{
    // `from` may equal the length: an empty match at the very end is still possible.
    if (from < 0 || from > text.size())
        return std::nullopt;
    Lease lease(*this);
    URegularExpression* matcher = lease.get();
    if (!matcher || !setText(matcher, text))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const bool found = uregex_find(matcher, int32_t(from), &status);
    if (U_FAILURE(status) || !found)
        return std::nullopt;
    return currentMatch(matcher);
}

std::optional<IcuRegex::Match> IcuRegex::matchAt(QStringView text, qsizetype start) const
{
    if (start < 0 || start > text.size())
        return std::nullopt;
    Lease lease(*this);
    URegularExpression* matcher = lease.get();
    if (!matcher || !setText(matcher, text))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // A region from `start` whose bounds are transparent (look-behind sees
    // before it) and not anchoring ("^" needs a real line start).
    uregex_setRegion64(matcher, start, text.size(), &status);
    uregex_useTransparentBounds(matcher, true, &status);
    uregex_useAnchoringBounds(matcher, false, &status);
    // The match has to begin at the region's start (-1 means there) but need not reach its end:
    // "b+" on "abbc" gives [1, 3) at 1 and nothing at 0.
    const bool found = U_SUCCESS(status) && uregex_lookingAt64(matcher, -1, &status);
    std::optional<Match> out;
    if (U_SUCCESS(status) && found)
        out = currentMatch(matcher);
    // Back to the defaults for the next user of this matcher.
    status = U_ZERO_ERROR;
    // ICU functions do nothing when handed a failed status, hence the reset above. Setting a new
    // text does not undo these two switches, so a pooled matcher would carry them into the next
    // search.
    uregex_useTransparentBounds(matcher, false, &status);
    uregex_useAnchoringBounds(matcher, true, &status);
    return out;
}

void IcuRegex::forEachMatch(QStringView text, const std::function<bool(const Match&)>& visit) const
{
    Lease lease(*this);
    URegularExpression* matcher = lease.get();
    if (!matcher || !setText(matcher, text))
        return;
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        // findNext steps past an empty match by itself, so the loop ends.
        if (!uregex_findNext(matcher, &status) || U_FAILURE(status))
            return;
        // The pool lock is not held here, so the visitor may search with this same expression; it
        // gets another matcher.
        if (!visit(currentMatch(matcher)))
            return;
    }
}

std::vector<IcuRegex::Match> IcuRegex::matches(QStringView text) const
{
    std::vector<Match> out;
    forEachMatch(text, [&](const Match& m) {
        out.push_back(m);
        return true;
    });
    return out;
}

QString IcuRegex::replaced(QStringView text, QStringView replacementTemplate) const
{
    QString out;
    qsizetype copied = 0;
    bool any = false;
    // With "(\d)" and the template "[$1]", "a1b2" becomes "a[1]b[2]": each match first copies the
    // text since the last one, then the filled template, and `copied` moves to the match's end.
    forEachMatch(text, [&](const Match& m) {
        if (!any) {
            out.reserve(text.size());
            any = true;
        }
        out.append(text.sliced(copied, m.start - copied));
        for (qsizetype i = 0; i < replacementTemplate.size(); ++i) {
            const QChar c = replacementTemplate[i];
            // A backslash or "$" at the end of the template falls through and is copied as it is.
            if (c == u'\\' && i + 1 < replacementTemplate.size()) {
                out.append(replacementTemplate[++i]);
            } else if (c == u'$' && i + 1 < replacementTemplate.size() &&
                       replacementTemplate[i + 1] >= u'0' && replacementTemplate[i + 1] <= u'9') {
                // One digit is read, so "$12" is group 1 followed by "2". "$0" is the whole match,
                // and a group that doesn't exist adds nothing.
                const int n = replacementTemplate[++i].unicode() - u'0';
                out.append(n == 0 ? text.sliced(m.start, m.end - m.start) : m.group(text, n));
            } else {
                out.append(c);
            }
        }
        copied = m.end;
        return true;
    });
    if (!any)
        return text.toString();
    out.append(text.sliced(copied));
    return out;
}
