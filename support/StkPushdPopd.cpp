/*
 * Captures the current folder with getcwd, then converts the Windows path to a native one and
 * enters it; the destructor goes back and frees the captured string.
 */
#include "support/StkPushdPopd.h"

#include "platform/win32/Paths.h"
#include "support/ThrowText.h"

#include <cstdlib>
#include <unistd.h>

namespace quorvane::Y2001M08::filedir {

StkPushdPopd<char>::StkPushdPopd(const char* folder) : m_saved(getcwd(nullptr, 0))
{
    if (!m_saved)
        bn::ThrowText("{8E167474-3C74-4B70-8CA0-C327A569057E} Unable to get current directory");
    const std::string target = win32::nativePath(folder ? folder : "");
    if (target.empty() || chdir(target.c_str()) != 0) {
        // A constructor that throws gets no destructor call, so the string is freed here.
        std::free(m_saved);
        bn::ThrowText("{A9A9B47B-6BC3-40D4-B8A5-BC4DACD1046F} Unable to set new directory");
    }
}

StkPushdPopd<char>::~StkPushdPopd()
{
    [[maybe_unused]] const int ignored = chdir(m_saved);
    std::free(m_saved);
}

} // namespace quorvane::Y2001M08::filedir
