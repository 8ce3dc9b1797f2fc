#pragma once
// Makes a folder the process's current directory for the life of one scope and sets the
// previous one back when the scope ends, also while an exception unwinds it. Guards nest:
// each restores what was current when it was made. The current directory is one for the
// whole process, so a guard suits code that owns the process's only thread.
namespace quorvane::Y2001M08::filedir {

template <class C>
class StkPushdPopd;

template <>
class StkPushdPopd<char> {
public:
    // `folder` is a Windows path, narrow text. Throws the bare text
    // "{8E167474-3C74-4B70-8CA0-C327A569057E} Unable to get current directory" or
    // "{A9A9B47B-6BC3-40D4-B8A5-BC4DACD1046F} Unable to set new directory"; the current
    // directory is then unchanged.
    explicit StkPushdPopd(const char* folder);
    // A failed restore (the saved folder is gone) is not reported.
    ~StkPushdPopd();
    StkPushdPopd(const StkPushdPopd&) = delete;
    StkPushdPopd& operator=(const StkPushdPopd&) = delete;

private:
    char* m_saved; // the native path that was current, in full
};

} // namespace quorvane::Y2001M08::filedir
