#pragma once
#include "platform/ui/FocusEvents.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QString>

#include <vector>

namespace ui {

// VB's file list box: the files of one folder whose names match the pattern, sorted without
// regard to case. Entries are indexed from 0; ListIndex is -1 when none is selected. Setting
// Path or Pattern reads the folder again and clears the selection; Refresh reads it again and
// keeps the selected file selected when it is still there. Click runs each time ListIndex
// changes, by the user or from code. Failures of handlers of the user's actions are routed;
// from code they reach the caller.
//
// A box whose pattern is set again to the one it has watches its folder from then on: while
// no name in the folder was added, removed or renamed since it was read, the same pattern
// only clears the selection, since reading the folder again would show the same list. A folder
// on a network share, whose changes by other machines are not told, is read again every time.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(const QString& name, QWidget* parent = nullptr);
    ~FileListBox() override;

    // A Windows path (mapped at the file-system boundary) or a native one. A folder that is not
    // there raises 76 and leaves the box as it was.
    QString Path() const { return m_path; }
    void setPath(const QString& path);

    // One or more patterns separated by ";" ("DGSAP*.csv", "*.csv;*.txt"), with * and ? as
    // wildcards, matched without regard to case; "*.*" matches every name. Initially "*.*".
    QString Pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);

    void Refresh();

    int ListCount() const { return count(); }
    // The name of entry i; "" for an index outside the list.
    QString List(int index) const;
    int ListIndex() const;
    // -1 clears the selection; an index outside -1 .. ListCount - 1 raises 380.
    void setListIndex(int index);
    // The selected file's name; "" when none is selected.
    QString FileName() const { return List(ListIndex()); }

signals:
    void Click();
    void GotFocus();
    void LostFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void fill(const QString& keep);
    static void sortAsShown(QStringList& names);
    bool shows(const QStringList& names) const;
    // False only while the folder is watched and no change of its names was seen since it was
    // read; the first call starts the watching.
    bool folderMayHaveChanged();
    void watchFolder();
    void select(int index);
    bool matches(const QString& fileName) const;
    QString procedure(const char* event) const;

    FocusTracker m_focus;

    QString m_path;
    QString m_nativePath;
    QString m_pattern;
    std::vector<QRegularExpression> m_patterns;
    bool m_filling = false;
    int m_lastIndex = -1;
    int m_changes = -1; // the folder's changes (inotify), once the same pattern was set again
    int m_watch = -1;
};

} // namespace ui
