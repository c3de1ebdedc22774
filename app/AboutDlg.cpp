/*
 * Lays out a fixed-size dialog in one row: an icon, the version text above the release date, and
 * an OK button that closes it with the accepted result.
 */
#include "app/AboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Kestrine"));

    auto* icon = new QLabel(this);
    // Without an application icon the style's information icon fills the place, at the same 32 by
    // 32 size.
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32)
                        : QApplication::windowIcon().pixmap(32, 32));

    auto* version = new QLabel(QString::fromLatin1(kVersionText), this);
    version->setObjectName(QStringLiteral("versionText"));
    auto* released = new QLabel(QString::fromLatin1(kReleaseDateText), this);
    released->setObjectName(QStringLiteral("releaseDateText"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(version);
    texts->addWidget(released);
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(buttons, 0, Qt::AlignTop);
    setLayout(row);
    // The size hint comes from the layout, so the row has to be installed before the size is
    // frozen.
    setFixedSize(sizeHint());
}
