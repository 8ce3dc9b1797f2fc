/*
 * Plays an AVI clip in a label: a timer calls advance, which shows the next frame as the label's
 * pixmap.
 */
#include "launcher/LogoAnimation.h"

#include "platform/win32/Paths.h"

#include <QPixmap>

#include <algorithm>

LogoAnimation::LogoAnimation(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    connect(&m_timer, &QTimer::timeout, this, &LogoAnimation::advance);
}

bool LogoAnimation::SetFileName(const std::string& path)
{
    // Stops the timer before the clip is replaced; the caller must call SetActive(true) to play
    // the new one.
    SetActive(false);
    m_fileName = path;
    m_openError.clear();
    m_clip = AviClip::fromFile(win32::nativePath(path), &m_openError);
    m_current = 0;
    clear();
    if (!m_clip)
        return false;
    showFrame(1);
    return true;
}

void LogoAnimation::SetActive(bool active)
{
    if (!active || !m_clip || FrameCount() == 0) {
        m_timer.stop();
        return;
    }
    const uint32_t micro = m_clip->microSecondsPerFrame();
    // Timer interval in milliseconds: 66667 microseconds give 66, 2000 are raised to 10, and 0
    // means 100.
    m_timer.start(micro == 0 ? 100 : std::clamp(static_cast<int>(micro / 1000), 10, 5000));
}

int LogoAnimation::FrameCount() const
{
    return m_clip ? std::min(m_stopFrame, m_clip->frameCount()) : 0;
}

void LogoAnimation::showFrame(int frame)
{
    m_current = frame;
    setPixmap(QPixmap::fromImage(m_clip->frame(frame - 1)));
}

void LogoAnimation::advance()
{
    if (FrameCount() > 0)
        showFrame(m_current >= FrameCount() ? 1 : m_current + 1);
}
