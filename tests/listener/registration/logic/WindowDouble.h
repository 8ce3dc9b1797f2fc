#pragma once
// A window for registration's own tests: the settings it is given, the status text and the
// labels its error routine was called with, and no widget.
#include "listener/registration/MainWindowServices.h"

#include "platform/vb/StepRunner.h"

#include <QStringList>

namespace registrationtest {

class WindowDouble : public listener::MainWindowServices {
public:
    int ErrorHandler(const QString& label) override
    {
        errors << label;
        return vb::ResumeNext;
    }
    void setStatus(const QString& text) override { status = text; }
    QString statusText() const override { return status; }
    listener::RegistrationSettings settings() const override
    {
        listener::RegistrationSettings current = given;
        current.recordType = shared.m_strDefaultType;
        return current;
    }
    QString TemplateStore() override { return given.templateStore; }
    void setCurrentApplicationCode(const QString& code) override
    {
        given.destination.applicationCode = code;
        applicationCodes << code;
    }
    listener::WindowVariables& variables() override { return shared; }

    listener::RegistrationSettings given;
    listener::WindowVariables shared;
    QString status;
    QStringList errors;
    // Every application code written, in order.
    QStringList applicationCodes;
};

} // namespace registrationtest
