#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DrawingD2D/QtStrings.h"
#include "DrawingD2D/QtTestApplication.h"
#include "DrawingLib/Dictionary.h"
#include "EditorApp.h"
#include "IEditorProjectWindow.h"
#include "support/ManualScheduler.h"
#include "support/ScriptedDialogs.h"

namespace TestSupport {

// A user whose registry, data, runtime folder and error log live in a temporary folder, with scripted
// dialogs and a fresh dictionary; the application runs on timers the test fires by hand.
class EditorAppFixture : public testing::Test {
protected:
    EditorAppFixture()
    {
        EnsureQtApplication();
        setenv("XDG_CONFIG_HOME", Path("config").toUtf8().constData(), 1);
        setenv("XDG_DATA_HOME", Path("data").toUtf8().constData(), 1);
        QDir().mkpath(Path("run"));
        QFile::setPermissions(Path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("XDG_RUNTIME_DIR", Path("run").toUtf8().constData(), 1);
        Drawing::CreateDictionary();
    }

    ~EditorAppFixture() override
    {
        CloseAllWindows();
        app.reset();
        // The references the application let go of after its windows' destruction.
        QCoreApplication::sendPostedEvents();
    }

    template <typename App = EditorApp>
    App& Start(const std::function<void(EditorApp::Services&)>& adapt = nullptr)
    {
        auto manual = std::make_unique<ManualScheduler>();
        scheduler = manual.get();
        EditorApp::Services services;
        if (adapt)
            adapt(services);
        services.scheduler = std::move(manual);
        services.errorLogPath = Drawing::Windows::FromQString(Path("GraphicEditor.error.log"));
        services.quit = [this] { ++quits; };
        auto started = std::make_unique<App>(std::move(services));
        App& result = *started;
        app = std::move(started);
        return result;
    }

    // Closes every window as the user would; the drawings must be saved or untouched.
    void CloseAllWindows()
    {
        if (!app)
            return;
        const std::vector<IEditorProjectWindow*> windows = app->GetProjectWindows();
        for (IEditorProjectWindow* window : windows) {
            // As the window's own close handling does, a reference is held across the close.
            const Drawing::RefCountedPtr<IEditorProjectWindow> keep(window, Drawing::addRef);
            EXPECT_EQ(window->Close(), 0);
        }
    }

    QString Path(const char* relative) const { return dir.path() + "/" + relative; }
    Drawing::StringBuffer StoredPath(const char* relative) const
    {
        return Drawing::Windows::FromQString(Path(relative));
    }

    QString ErrorLog() const
    {
        QFile log(Path("GraphicEditor.error.log"));
        if (!log.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = log.readAll();
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }

    // A small drawing file in the temporary folder.
    Drawing::StringBuffer WriteDrawing(const char* relative)
    {
        QFile file(Path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"400\" Height=\"300\">\r\n"
                   "\t<Children>\r\n\t\t<Rectangle Width=\"50\" Height=\"40\" X=\"10\" Y=\"10\"/>\r\n"
                   "\t</Children>\r\n</RootElement>\r\n");
        return StoredPath(relative);
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    ManualScheduler* scheduler = nullptr;
    std::unique_ptr<EditorApp> app;
    int quits = 0;
};

} // namespace TestSupport
