/*
 * Shows the satellite update dialog and passes its buttons on to CSatFileDownloadRules, whose
 * fields it copies into its labels. DoModal opens the window and starts Initialise from a timer,
 * so that the first date query runs with the window already on screen. Both the query and the
 * downloads go through RunRequest, which guards against a second request, survives the loss of the
 * window and decides whether to close. Closing during a request only cancels it; the window goes
 * once the request has returned.
 */
#include "earth/SatFileDownloadDlg.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Shown(const std::string& text)
{
    QString s = QString::fromStdString(text);
    // The pairs are replaced before single '\r' characters, since the other order would turn each
    // "\r\n" into two line breaks. "a\r\nb\r\n" is shown as "a", a line break and "b", because the
    // final break is trimmed.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s.trimmed();
}

QLabel* Text(const QString& text, QWidget* parent, int id = 0)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Some texts come from the service, and plain format keeps Qt from treating them as markup.
    label->setTextFormat(Qt::PlainText);
    // An id of 1149 gives the object name "control1149"; labels without an id keep no name.
    if (id)
        label->setObjectName(QStringLiteral("control%1").arg(id));
    return label;
}

QLabel* Heading(const QString& text, QWidget* parent)
{
    QLabel* label = Text(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

int CSatFileDownloadDlg::DoModal(QWidget* parent)
{
    // The window may go with its parent while it is open (the program is told to quit), so
    // it lives on the heap and is watched.
    QPointer<CSatFileDownloadWindow> window = new CSatFileDownloadWindow(rules, parent);
    // A zero timer fires only once exec runs its event loop, so the window can appear before the
    // request starts. With the window as its context, the call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(0, window, [this, window] {
        window->Initialise();
        if (onShown)
            onShown(*window);
    });
    const int result = window->exec();
    // If the parent already destroyed the window, the watched pointer is null and the delete does
    // nothing.
    delete window.data();
    return result == QDialog::Accepted ? IDOK : IDCANCEL;
}

CSatFileDownloadWindow::CSatFileDownloadWindow(CSatFileDownloadRules& rules, QWidget* parent)
    : QDialog(parent), rules_(rules)
{
    setObjectName(QStringLiteral("Dialog172"));
    setWindowTitle(QStringLiteral("Update the Satellite Catelog and Orbital Information"));

    auto* intro = Text(QStringLiteral("SATELLITES AND SATELLITE ORBITS CHANGE FREQUENTLY.  "
                                      "Up-to-date information is very impotant for accurate representations."),
                       this);

    auto* statusBox = new QGroupBox(QStringLiteral("Status"), this);
    status_ = Text(QString(), statusBox, CSatFileDownloadRules::IDC_STATUS);
    // Room for three lines is kept from the start, so that the layout does not jump when a longer
    // message replaces a short one.
    status_->setMinimumHeight(status_->fontMetrics().lineSpacing() * 3);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* statusLayout = new QVBoxLayout(statusBox);
    statusLayout->addWidget(status_);

    auto* files = new QGridLayout;
    files->setHorizontalSpacing(16);
    files->addWidget(Heading(QStringLiteral("Catalog Files"), this), 0, 1);
    files->addWidget(Heading(QStringLiteral("Orbital Elements Files"), this), 0, 2);
    catalogAvailability_ = Text(QString(), this, CSatFileDownloadRules::IDC_CATALOG_AVAILABILITY);
    elementsAvailability_ = Text(QString(), this, CSatFileDownloadRules::IDC_ELEMENTS_AVAILABILITY);
    for (QLabel* availability : {catalogAvailability_, elementsAvailability_}) {
        availability->setMinimumHeight(availability->fontMetrics().lineSpacing() * 2);
        availability->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    files->addWidget(catalogAvailability_, 1, 1);
    files->addWidget(elementsAvailability_, 1, 2);
    files->addWidget(Text(QStringLiteral("Current Local File Dates"), this), 2, 0);
    localCatalogDate_ = Text(QString(), this, CSatFileDownloadRules::IDC_LOCAL_CATALOG_DATE);
    localElementsDate_ = Text(QString(), this, CSatFileDownloadRules::IDC_LOCAL_ELEMENTS_DATE);
    files->addWidget(localCatalogDate_, 2, 1);
    files->addWidget(localElementsDate_, 2, 2);
    files->addWidget(Text(QStringLiteral("Latest Server File Dates"), this), 3, 0);
    serverCatalogDate_ = Text(QString(), this, CSatFileDownloadRules::IDC_SERVER_CATALOG_DATE);
    serverElementsDate_ = Text(QString(), this, CSatFileDownloadRules::IDC_SERVER_ELEMENTS_DATE);
    files->addWidget(serverCatalogDate_, 3, 1);
    files->addWidget(serverElementsDate_, 3, 2);
    files->setColumnStretch(1, 1);
    files->setColumnStretch(2, 1);

    auto* buttons = new QDialogButtonBox(this);
    download_ = buttons->addButton(QStringLiteral("DOWNLOAD New Files"), QDialogButtonBox::AcceptRole);
    close_ = buttons->addButton(QStringLiteral("CLOSE Without Loading New Files"), QDialogButtonBox::RejectRole);
    download_->setObjectName(QStringLiteral("IDOK"));
    close_->setObjectName(QStringLiteral("IDCANCEL"));
    download_->setDefault(true);
    // DOWNLOAD is connected to its own handler and not to accept, so pressing it does not close
    // the window; RunRequest accepts only after the download succeeded.
    connect(download_, &QPushButton::clicked, this, &CSatFileDownloadWindow::OnDownloadNewFiles);
    // The slot is virtual, so this reaches the window's own reject, as the Escape key does, and a
    // running request is cancelled first.
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(statusBox);
    layout->addLayout(files);
    layout->addWidget(buttons);

    // This text and the disabled button last until the first Refresh, which follows the date
    // query.
    status_->setText(QStringLiteral("Asking the satellite data server for its latest file dates..."));
    download_->setEnabled(false);
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 100);
}

template <typename Step> void CSatFileDownloadWindow::RunRequest(Step step)
{
    // The request's loop lets input through so that CLOSE can cancel; DOWNLOAD stays off
    // so that no second request starts inside the first.
    busy_ = true;
    closeWhenDone_ = false;
    download_->setEnabled(false);
    close_->setEnabled(true);
    // The window can be destroyed while step runs its event loop. After step returns, no member
    // may be touched until this pointer has been checked.
    QPointer<CSatFileDownloadWindow> self(this);
    const bool done = step();
    if (!self)
        return;  // the window went with its parent while the request ran
    // Cleared before the window is refreshed or closed, so that reject and DOWNLOAD work normally
    // again.
    busy_ = false;
    Refresh();
    // A wish to close wins over the result: if the download finished before the cancel took
    // effect, the dialog still ends as cancelled. QDialog's own reject is called because the
    // decision has already been made.
    if (closeWhenDone_)
        QDialog::reject();
    else if (done)
        accept();
}

void CSatFileDownloadWindow::Initialise()
{
    RunRequest([this] {
        rules_.OnInitDialog();
        // Returning false keeps the window open after the query, so that the user can read the
        // dates and choose.
        return false;
    });
}

void CSatFileDownloadWindow::OnDownloadNewFiles()
{
    // A click that still arrives during a request must not start another one inside it.
    if (busy_)
        return;
    status_->setText(QStringLiteral("Downloading the new files from the satellite data server..."));
    // When every newer file was stored, the step returns true, the window accepts and DoModal
    // gives IDOK. After a failure the window stays open with the reason.
    RunRequest([this] { return rules_.OnDownloadNewFiles(); });
}

void CSatFileDownloadWindow::reject()
{
    if (!busy_) {
        QDialog::reject();
        return;
    }
    // The request is still on the call stack, so the window cannot simply close here. The wish is
    // noted before cancelling, and RunRequest acts on it when the step returns.
    closeWhenDone_ = true;
    status_->setText(QStringLiteral("Cancelling the request to the satellite data server..."));
    close_->setEnabled(false);
    rules_.CancelRequest();
}

void CSatFileDownloadWindow::Refresh()
{
    status_->setText(Shown(rules_.statusText));
    catalogAvailability_->setText(Shown(rules_.catalogAvailabilityText));
    elementsAvailability_->setText(Shown(rules_.elementsAvailabilityText));
    localCatalogDate_->setText(Shown(rules_.localCatalogDateText));
    localElementsDate_->setText(Shown(rules_.localElementsDateText));
    serverCatalogDate_->setText(Shown(rules_.serverCatalogDateText));
    serverElementsDate_->setText(Shown(rules_.serverElementsDateText));
    // Replaces the button states that RunRequest set for the time of the request with those the
    // rules arrived at.
    download_->setEnabled(rules_.downloadEnabled);
    close_->setEnabled(rules_.closeEnabled);
    // Texts of several lines may need more room than the window had.
    if (layout())
        layout()->activate();
    // The height only grows: at a height of 300 a hint of 340 gives 340, while a hint of 260
    // leaves 300. The width stays as the user set it.
    resize(width(), std::max(height(), sizeHint().height()));
}
