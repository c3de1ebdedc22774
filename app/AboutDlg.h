#pragma once

// Dialog 100, "About Kestrine".

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 100 };
    explicit CAboutDlg(QWidget* parent = nullptr);
};
