/*
 * Runs the launch in a fixed order, then pauses and resumes the game as it leaves and returns to
 * view. The catalogue comes first, because its outcome decides whether the launch goes on and
 * whether settings may be written to disk. The view must exist before its frame size can shape the
 * visible area, the design resolution and the search paths. The home screen is shown last, when
 * all of that is in place.
 */
#include "GameApplication.h"

#include "ControlManager.h"
#include "Db/DatabaseHelper.h"
#include "SoundSetting.h"
#include "SystemFunction.h"
#include "UserManager.h"
#include "VisibleRect.h"
#include "engine/audio/Sound.h"
#include "engine/base/Log.h"
#include "engine/events/Notifications.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/scene/Stage.h"
#include "engine/scene/View.h"

namespace {

constexpr const char* kCatalogue = "dress.db";
constexpr const char* kHighResolutionFolder = "hd/";
const engine::Size kDesignSize(GameApplication::kDesignWidth, GameApplication::kDesignHeight);
// The 1.0 keeps this a floating-point division, about 0.0167; 1 / 60 in integers would be 0.
constexpr double kFrameInterval = 1.0 / 60;  // seconds

}  // namespace

std::vector<std::string> GameApplication::searchPathsForFrame(const engine::Size& frameSize) {
    if (VisibleRect::isHighResolutionFrame(frameSize)) {
        return {kHighResolutionFolder, "sd/", "data/", "sound/"};
    }
    return {"sd/", "data/", "sound/"};
}

bool GameApplication::applicationDidFinishLaunching() {
    // Before the search paths are set, so the packaged catalogue is looked up at the asset root only.
    DatabaseHelper* helper = DatabaseHelper::getInstance();
    bool lCreateRes = helper->createDatabase(kCatalogue);
    if (!lCreateRes) {
        // Leaving here means no view is created and no scene is run.
        reportCatalogueFailure();
        return false;
    }

    engine::Settings& settings = engine::Settings::getInstance();
    // Where the copy cannot be written, each flush would fail the same way and say so.
    settings.setKeptInMemoryOnly(helper->isReadingThePackage());
    if (helper->isReadingThePackage()) {
        engine::Log::warning("launch",
                             "the data folder %s cannot be written (%s): playing from the packaged catalogue %s, "
                             "the settings kept for this run only",
                             engine::Files::getInstance().getWritablePath().c_str(), helper->getCopyFailure().c_str(),
                             helper->getCataloguePath().c_str());
    }
    // Entered only while the flag is unset, so a later launch does not overwrite the player's own
    // sound choice.
    if (!settings.getBool(SoundSetting::kIs_Loaded)) {
        settings.setBool(SoundSetting::kIs_Loaded, true);
        settings.setBool(SoundSetting::kIs_Sound, true);
        settings.flush();
    }
    // Comes after the defaults are stored, so that a first launch already reads sound as on.
    SoundSetting::applyVolumes(SoundSetting::isSoundOn());

    UserManager::getInstance()->setModelid(1);

    engine::Stage& stage = engine::Stage::getInstance();
    engine::View* view = stage.getOpenGLView();
    // A view that is already set on the stage is kept; a new one is made only when there is none.
    if (!view) {
        view = engine::View::create("My Game");
        stage.setOpenGLView(view);
    }
    const engine::Size frameSize = view->getFrameSize();
    // Has to precede getRealDesignSize, whose result depends on the frame given here.
    VisibleRect::setupVisibleRect(frameSize, kDesignSize);
    const engine::Size& realDesignSize = VisibleRect::getRealDesignSize();
    view->setDesignResolutionSize(realDesignSize.width, realDesignSize.height, engine::ResolutionPolicy::NoBorder);
    engine::Files& files = engine::Files::getInstance();
    files.setSearchPaths(searchPathsForFrame(frameSize));
    // The hd pictures are the sd ones drawn twice as fine: shown at the same size, with every pixel used.
    files.setPixelsPerUnit(kHighResolutionFolder, 1.0f / VisibleRect::getHdDesignScale());

    stage.setDisplayStats(false);
    stage.setAnimationInterval(kFrameInterval);

    ControlManager::getInstance()->goHome();
    return true;
}

void GameApplication::reportCatalogueFailure() {
    // This refers to the helper's own string, which the next createDatabase call clears.
    const std::string& reason = DatabaseHelper::getInstance()->getFailureReason();
    // createDatabase has logged the reason already; the player is told it too.
    engine::Log::error("launch", "lCreateRes failed: the game cannot start without its catalogue");
    SystemFunction systemFunction;
    // The joined text is a temporary that lives only until this call returns, so a receiver that
    // shows it later needs its own copy.
    systemFunction.popAlertDialog(("Pawvella cannot start: " + reason + ".").c_str());
}

void GameApplication::applicationDidEnterBackground() {
    engine::Stage::getInstance().stopAnimation();
    engine::Sound& sound = engine::Sound::getInstance();
    sound.pauseBackgroundMusic();
    sound.pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Stage::getInstance().startAnimation();
    engine::Sound& sound = engine::Sound::getInstance();
    sound.resumeBackgroundMusic();
    sound.resumeAllEffects();
    // Posted last, so that listeners run after the frame loop and the sound have been told to
    // resume.
    engine::Notifications::getInstance().postNotification(kBackInViewNotification);
}
