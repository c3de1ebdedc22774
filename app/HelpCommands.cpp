/*
 * Both document commands share one helper that checks the file first, while web pages go straight
 * to the same replaceable opener.
 */
#include "app/HelpCommands.h"

#include "platform/MessageSink.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

DesktopOpener& HelpOpener()
{
    // Built on the first call and returned by reference, so an opener assigned by a caller serves
    // every later call.
    static DesktopOpener opener = [](const std::string& target, bool isFile) {
        const QString text = QString::fromStdString(target);
        return QDesktopServices::openUrl(isFile ? QUrl::fromLocalFile(text) : QUrl(text));
    };
    return opener;
}

namespace {

bool OpenDocument(const std::filesystem::path& path, const char* failure, const char* caption)
{
    // A missing file is a failure even where the desktop would open an empty viewer.
    std::error_code ec;
    // With the error code, a failed lookup gives false instead of throwing, and the opener is then
    // skipped.
    if (std::filesystem::is_regular_file(path, ec) && HelpOpener()(path.string(), true))
        return true;
    MessageSink::Show(std::string(failure) + path.string(), caption);
    return false;
}

}  // namespace

bool OpenUserGuide(const std::filesystem::path& dataFolder)
{
    return OpenDocument(dataFolder / kUserGuideFile, "Error opening User Guide document:  ", "Open Help");
}

bool OpenReleaseNotes(const std::filesystem::path& dataFolder)
{
    return OpenDocument(dataFolder / kReleaseNotesFile, "Error opening Release Notes document:  ",
                        "Open Release Notes");
}

bool OpenVendorPage(const std::string& path)
{
    // Joined as plain text: the base ends in a slash, so path starts without one, as in
    // "home/contact".
    const std::string address = std::string(kVendorWebBase) + path;
    if (HelpOpener()(address, false))
        return true;
    MessageSink::Show("Error opening the link to:  " + address, address);
    return false;
}
