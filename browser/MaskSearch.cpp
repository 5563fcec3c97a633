#include "browser/MaskSearch.h"

#include <algorithm>
#include <utility>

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

// Cuts a mask into tokens: every "*" and "?" alone, every run of other characters as one literal.
QStringList MaskTokens(const QString& mask)
{
    QStringList tokens;
    QString literal;
    for (QChar c : mask) {
        if (c == u'*' || c == u'?') {
            if (!literal.isEmpty())
                tokens.append(std::exchange(literal, QString()));
            tokens.append(QString(c));
        } else {
            literal.append(c);
        }
    }
    if (!literal.isEmpty())
        tokens.append(literal);
    return tokens;
}

bool NameFitsTokens(const QString& name, const QStringList& tokens)
{
    qsizetype p = 0;
    bool starPending = false;
    for (const QString& token : tokens) {
        if (token == u"?") {
            if (p >= name.size())
                return false;
            ++p;
        } else if (token == u"*") {
            starPending = true;
        } else if (starPending) {
            const qsizetype found = name.indexOf(token, p);
            if (found < 0)
                return false;
            p = found + token.size();
            starPending = false;
        } else {
            if (!QStringView(name).mid(p).startsWith(token))
                return false;
            p += token.size();
        }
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
    return NameFitsTokens(name, MaskTokens(mask));
}

bool NameFitsMaskList(const QString& name, const QStringList* list, bool WholeName,
                      bool CaseSensitive)
{
    if (name.isEmpty())
        return true;
    if (list == nullptr || list->isEmpty())
        return false;
    const QString folded = FoldCase(name, CaseSensitive);
    return std::any_of(list->cbegin(), list->cend(), [&](const QString& mask) {
        return NameFitsMask(folded, mask, WholeName);
    });
}
