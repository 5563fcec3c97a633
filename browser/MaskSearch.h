#pragma once
// File mask lists: the text a user types ("*.jpg;*.png", "photo", "*.*") turned into a sorted
// list of masks, and the test of a file name against such a list. The matcher has rules of its
// own: a mask without wildcards matches as a substring or as the whole name, "*.*" fits exactly
// the names that contain a dot, and a "*" takes the first occurrence of what follows it (there
// is no backtracking).

#include <QString>
#include <QStringList>

#include <vector>

// Replaces list by the entries of text (separated by ";" or ","), blanks and control characters
// around each entry removed, folded with FoldCase, widened with "*" when AddWildcards, sorted
// without regard to case. An empty text gives the single entry "*".
void SplitMaskList(const QString& text, QStringList& list, bool AddWildcards, bool CaseSensitive);

// Whether name fits one mask; name and mask are already folded by the caller.
bool NameFitsMask(const QString& name, const QString& mask, bool WholeName);

// Whether name fits any entry of list (tried in list order). An empty name always fits; an
// absent or empty list fits no other name.
bool NameFitsMaskList(const QString& name, const QStringList* list, bool WholeName,
                      bool CaseSensitive);

// One mask list matched against many names (a folder's), with the answers of NameFitsMaskList:
// each mask's form is found once, and each name is folded into a buffer kept from name to name.
class MaskListMatcher {
public:
    MaskListMatcher(const QStringList& list, bool WholeName, bool CaseSensitive);
    ~MaskListMatcher();
    MaskListMatcher(const MaskListMatcher&) = delete;
    MaskListMatcher& operator=(const MaskListMatcher&) = delete;

    bool fits(const QString& name);

private:
    struct Mask;
    const QString& fold(const QString& name);

    std::vector<Mask> masks_;
    bool wholeName_;
    bool caseSensitive_;
    QString folded_;
};

// text unchanged when CaseSensitive, else lower-cased (accented capitals fold too).
QString FoldCase(const QString& text, bool CaseSensitive);
