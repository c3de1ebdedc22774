#pragma once

// Dialog 100, "About Kestrine".

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 100 };
    static constexpr const char* kVersionText = "Varnholt Quenlith, Version 2.6.3";
    // The day this version was released; the help documents carry the same date.
    static constexpr const char* kReleaseDateText = "Release Date: December 16, 2026";
    explicit CAboutDlg(QWidget* parent = nullptr);
};
