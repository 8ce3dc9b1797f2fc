#pragma once
// The handlers of controls that nothing shows: the legacy standard page, the hidden
// fixed-path update buttons of older discs and the switched-off sample-data install. They keep
// their original behaviour for a disc whose settings or page files bring them back.
class InstallerHost;
class QWidget;

class LegacyHandlers {
public:
    // `form` holds the controls; `host` owns the boxes.
    LegacyHandlers(QWidget& form, InstallerHost& host);

    void InstallAtlavieButtonClick();
    void Button1Click();
    void InstallDCOMButtonClick();
    void InstallMDAC20ButtonClick();
    void InstallCommonControlsUpdateButtonClick();
    void InstallHTMLHelpUpdateButtonClick();
    void InstallShFolder2ButtonClick();
    void ShapeFileBDEButtonClick();
    void SupportExploreButtonClick();
    void SysUpdExploreButtonClick();
    void ExploreNT4SPButtonClick();

    // The sample-data install: a disk space check (with the override where the settings allow
    // it), the registry merge and the copy script; LauncherError when either cannot start.
    void InstallSampleDataButtonClick();

private:
    void installFixedPathUpdate(const char* noRightsMessage, const char* tail);

    QWidget& m_form;
    InstallerHost& m_host;
};
