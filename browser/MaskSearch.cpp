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
    if (mask.isEmpty())
        return false;
    if (mask == u"*")
        return true;
    if (mask == u"*.*")
        return name.contains(u'.');
    if (!HasWildcard(mask))
        return WholeName ? name == mask : name.contains(mask);
    return NameFitsWildcards(name, mask);
}

bool NameFitsMaskList(const QString& name, const QStringList* list, bool WholeName,
                      bool CaseSensitive)
{
    if (name.isEmpty())
        return true;
    if (list == nullptr || list->isEmpty())
        return false;
    const QString folded = FoldCase(name, CaseSensitive);
    return std::any_of(list->cbegin(), list->cend(),
                       [&](const QString& mask) { return NameFitsMask(folded, mask, WholeName); });
}
