#pragma once

// The main window built headless around a DocFixture document: frame, menus, toolbar
// and view, with the view's commands attached, started up without a render thread.

#include "app/CommandBars.h"
#include "app/KestrineView.h"
#include "app/MainFrame.h"
#include "support/DocFixture.h"

#include <QApplication>

#include <memory>

class ViewFixture : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->PreCreateWindow());
        ASSERT_EQ(frame->OnCreate(), 0);
        view = new CKestrineView(doc.get(), frame.get());
        frame->SetView(view);
        view->RegisterCommands(*frame->Commands());
        doc->RegisterPlaceAndTimeCommands(*frame->Commands(), view, [this] { view->AfterEclipseChosen(); });
        frame->resize(1000, 700);
        frame->show();
        QApplication::processEvents();
        view->SetDisplayModeByNumber(doc->StartUp(view));
    }

    void TearDown() override
    {
        frame.reset();
        DocFixture::TearDown();
    }

    CommandBars& Bars() { return *frame->Commands(); }
    CommandUi Ui(int id) { return view->QueryCommand(id); }
    void Run(int id) { Bars().Run(id); }

    std::unique_ptr<CMainFrame> frame;
    CKestrineView* view = nullptr;
};
