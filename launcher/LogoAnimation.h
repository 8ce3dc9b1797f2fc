#pragma once
// The logo animation of the title bar: plays the frames of an AVI clip (AviClip), from the
// first to the stop frame, over and over while it is active. A file that cannot be opened or
// played leaves the panel empty.
#include "launcher/AviClip.h"

#include <QLabel>
#include <QTimer>

#include <optional>
#include <string>

class LogoAnimation : public QLabel {
    Q_OBJECT

public:
    explicit LogoAnimation(QWidget* parent = nullptr);

    // Opens the clip (a Windows path); false, with the panel empty, when it cannot be played.
    bool SetFileName(const std::string& path);
    const std::string& FileName() const { return m_fileName; }
    // Why the clip could not be played; empty when it plays.
    const std::string& OpenError() const { return m_openError; }

    // Frames are numbered from 1; the last one played is min(stop frame, frame count).
    int StopFrame() const { return m_stopFrame; }
    void SetStopFrame(int frame) { m_stopFrame = frame; }
    bool Active() const { return m_timer.isActive(); }
    void SetActive(bool active);

    // The frames played, and the one shown (1-based; 0 when none).
    int FrameCount() const;
    int CurrentFrame() const { return m_current; }

private:
    void showFrame(int frame);
    void advance();

    std::string m_fileName;
    std::string m_openError;
    std::optional<AviClip> m_clip;
    int m_stopFrame = 16;
    int m_current = 0;
    QTimer m_timer;
};
