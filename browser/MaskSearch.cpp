#include "browser/MaskSearch.h"

#include <algorithm>

namespace {

bool IsBlankOrControl(QChar c) { return c.unicode() <= u' '; }

QString TrimBlanksAndControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

bool HasWildcard(const QString& mask) { return mask.contains(u'*') || mask.contains(u'?'); }

QString WidenEntry(const QString& entry)
{
    if (entry.contains(u'.'))
        return entry;
    if (!HasWildcard(entry))
        return u'*' + entry + u'*';
    if (!entry.endsWith(u'*'))
        return entry + u'*';
    return entry;
}

// Walks the mask once: "?" takes one character, "*" lets the next literal run be found anywhere
// after the current place (a single forward search, never backtracking), every other run of
// characters must stand at the current place. The runs are views into the mask: a file list
// matches every name of a folder against every mask, so nothing is allocated here.
bool NameFitsWildcards(QStringView name, QStringView mask)
{
    qsizetype p = 0;
    bool starPending = false;
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask[i];
        if (c == u'?') {
            if (p >= name.size())
                return false;
            ++p;
            ++i;
            continue;
        }
        if (c == u'*') {
            starPending = true;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < mask.size() && mask[end] != u'*' && mask[end] != u'?')
            ++end;
        const QStringView literal = mask.sliced(i, end - i);
        if (starPending) {
            // A run that closes the mask must close the name: most names fail here, unsearched.
            if (end == mask.size() &&
                (name.size() - p < literal.size() || name.last(literal.size()) != literal))
                return false;
            const qsizetype found = name.indexOf(literal, p);
            if (found < 0)
                return false;
            p = found + literal.size();
            starPending = false;
        } else {
            if (!name.sliced(p).startsWith(literal))
                return false;
            p += literal.size();
        }
        i = end;
    }
    return starPending || p == name.size();
}

enum class MaskKind { Empty, Everything, Dotted, Literal, Wildcards };

MaskKind kindOf(const QString& mask)
{
    if (mask.isEmpty())
        return MaskKind::Empty;
    if (mask == u"*")
        return MaskKind::Everything;
    if (mask == u"*.*")
        return MaskKind::Dotted;
    return HasWildcard(mask) ? MaskKind::Wildcards : MaskKind::Literal;
}

bool NameFitsMaskOfKind(const QString& name, const QString& mask, MaskKind kind, bool WholeName)
{
    switch (kind) {
    case MaskKind::Empty:
        return false;
    case MaskKind::Everything:
        return true;
    case MaskKind::Dotted:
        return name.contains(u'.');
    case MaskKind::Literal:
        return WholeName ? name == mask : name.contains(mask);
    case MaskKind::Wildcards:
        break;
    }
    return NameFitsWildcards(name, mask);
}

// The unit a name must end with to fit the mask, or 0 when the mask asks for none: a mask that
// ends outside its wildcards fits only names that end as it does, and so does a whole-name
// literal. Most masks of a list are turned down by this one unit.
char16_t closingUnit(const QString& mask, MaskKind kind, bool WholeName)
{
    const bool closes = kind == MaskKind::Wildcards ? !mask.endsWith(u'*') && !mask.endsWith(u'?')
                                                    : kind == MaskKind::Literal && WholeName;
    return closes ? mask.back().unicode() : 0;
}

}  // namespace

QString FoldCase(const QString& text, bool CaseSensitive)
{
    return CaseSensitive ? text : text.toLower();
}

void SplitMaskList(const QString& text, QStringList& list, bool AddWildcards, bool CaseSensitive)
{
    list.clear();
    if (text.isEmpty()) {
        list.append(QStringLiteral("*"));
        return;
    }
    QString rest = text;
    rest.replace(u',', u';');
    if (!rest.endsWith(u';'))
        rest.append(u';');
    // The final ";" closes the last entry, so splitting leaves one empty part behind it.
    QStringList parts = rest.split(u';');
    parts.removeLast();
    for (const QString& part : parts) {
        const QString entry = FoldCase(TrimBlanksAndControls(part), CaseSensitive);
        list.append(AddWildcards ? WidenEntry(entry) : entry);
    }
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

bool NameFitsMask(const QString& name, const QString& mask, bool WholeName)
{
    return NameFitsMaskOfKind(name, mask, kindOf(mask), WholeName);
}

bool NameFitsMaskList(const QString& name, const QStringList* list, bool WholeName,
                      bool CaseSensitive)
{
    if (list == nullptr)
        return name.isEmpty();
    return MaskListMatcher(*list, WholeName, CaseSensitive).fits(name);
}

struct MaskListMatcher::Mask {
    QString text;
    MaskKind kind;
    char16_t closing;
};

MaskListMatcher::MaskListMatcher(const QStringList& list, bool WholeName, bool CaseSensitive)
    : wholeName_(WholeName),
      caseSensitive_(CaseSensitive)
{
    masks_.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& mask : list)
        masks_.push_back({mask, kindOf(mask), closingUnit(mask, kindOf(mask), WholeName)});
}

MaskListMatcher::~MaskListMatcher() = default;

bool MaskListMatcher::fits(const QString& name)
{
    if (name.isEmpty())
        return true;
    const QString& folded = fold(name);
    const char16_t last = folded.back().unicode();
    return std::any_of(masks_.cbegin(), masks_.cend(), [&](const Mask& mask) {
        return (mask.closing == 0 || mask.closing == last) &&
               NameFitsMaskOfKind(folded, mask.text, mask.kind, wholeName_);
    });
}

const QString& MaskListMatcher::fold(const QString& name)
{
    if (caseSensitive_)
        return name;
    // An ASCII name, as nearly every name of a folder is, folds into the kept buffer.
    folded_.resize(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80) {
            folded_ = FoldCase(name, false);
            break;
        }
        folded_[i] = c >= u'A' && c <= u'Z' ? QChar(c + (u'a' - u'A')) : QChar(c);
    }
    return folded_;
}
