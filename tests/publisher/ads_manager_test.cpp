#include <gtest/gtest.h>

#include "frame/game_world_fixture.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace platform;
using namespace game;
using game_test::GameWorld;

namespace {

/// A mediation service that keeps the next advert of each kind loaded while one is showing, as
/// real ones do: it reports ready throughout, so only the gate's own bookkeeping can refuse a
/// request that arrives while an advert is pending or on screen.
class PreloadingAdverts final : public AdvertNetwork {
 public:
  explicit PreloadingAdverts(LocalAdvertNetwork& inner) : inner_(inner) {}
  bool Start(const AdvertSettings& settings) override { return inner_.Start(settings); }
  bool started() const override { return inner_.started(); }
  const AdvertSettings& settings() const override { return inner_.settings(); }
  void SetListener(AdvertListener* listener) override { inner_.SetListener(listener); }
  AdvertListener* listener() const override { return inner_.listener(); }
  bool consentApplies() const override { return inner_.consentApplies(); }
  void SetConsent(bool granted) override { inner_.SetConsent(granted); }
  bool consent() const override { return inner_.consent(); }
  void Load(AdvertKind kind) override { inner_.Load(kind); }
  // The one answer that is not simply forwarded: a started network counts as ready for both kinds,
  // even during a show. Forwarding this too would let the inner network's readiness refuse a
  // second request and hide a gate that forgot its own pending advert.
  bool IsReady(AdvertKind /*kind*/) const override { return inner_.started(); }
  void Show(AdvertKind kind, float delaySeconds) override { inner_.Show(kind, delaySeconds); }
  void Close(AdvertKind kind) override { inner_.Close(kind); }
  bool showing(AdvertKind kind) const override { return inner_.showing(kind); }
  void Update(float realDeltaSeconds) override { inner_.Update(realDeltaSeconds); }

 private:
  // Borrowed, not owned: the wrapped network has to outlive this object.
  LocalAdvertNetwork& inner_;
};

/// The host's side of a preloading network: it must outlive the scene, so it is built first.
struct PreloadedNetwork {
  // Members are built in declaration order, so local must stay above preloaded, which binds a
  // reference to it. AdsWorld lists this struct as its first base, so both networks are also
  // destroyed after GameWorld.
  LocalAdvertNetwork local;  // closes its adverts at the end of their countdown, as headless
  PreloadingAdverts preloaded{local};
};

/// A services root whose advert network has both kinds configured (0.5 s loads, 1 s adverts).
struct AdsWorld : PreloadedNetwork, GameWorld {
  /// `preloading`: the network reports an advert ready even while one is showing.
  explicit AdsWorld(float interval = 0, bool windowed = false, bool preloading = false) {
    // The network is swapped in before Build, so that everything built afterwards meets the
    // wrapper and not the default network.
    if (preloading) services().SetAdverts(&preloaded);
    config->adverts = ConfiguredAdverts();
    config->InterstitialInterval = interval;
    services().SetHeadless(!windowed);
    cover = world.Create("Cover");
    Build(false);
    ads->iInterstitial = cover;
  }
  /// The first request of a run only arms the gate.
  void Arm() {
    // The request is refused, yet its continuation must already have run once when the call
    // returns. Tests that call Arm can therefore expect their next interstitial request to be
    // judged by the other rules.
    int ran = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
  }
  SceneObject* cover = nullptr;
};

}  // namespace

TEST(AdsManager, FirstInterstitialRequestOnlyArmsTheGateEvenWithAnAdvertReady) {
  AdsWorld w;
  w.world.StepSeconds(1);
  ASSERT_TRUE(w.services().adverts().IsReady(AdvertKind::Interstitial));
  int ran = 0;
  // A delay of -1 asks for no cover, and false means unforced. The two identical calls differ only
  // in order: the first is refused and runs its continuation, the second is accepted and holds it.
  EXPECT_FALSE(w.ads->ShowInterstitial([&] { ++ran; }, -1, false));
  EXPECT_EQ(ran, 1) << "the continuation runs at once";
  EXPECT_TRUE(w.ads->ShowInterstitial([&] { ++ran; }, -1, false));
  EXPECT_EQ(ran, 1) << "waits for the advert to close";
  // Acceptance alone shows nothing; the advert reaches the screen on the next step.
  w.world.Step();
  EXPECT_TRUE(w.ads->interstitialVisible());
  EXPECT_TRUE(w.ads->IsInterstitialOrRewardedVisible());
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the game is frozen while the advert is on screen";
  EXPECT_EQ(w.prefs().GetInt("INTERSTITIALS_NB1"), 1);
  // 1.2 s outlasts the 1 s advert. The countdown has to run on real time, because the game's time
  // scale is 0 until the close.
  w.world.StepSeconds(1.2f);
  EXPECT_FALSE(w.ads->interstitialVisible());
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(AdsManager, InterstitialIntervalHoldsBackUnforcedRequestsAfterAClose) {
  // With a 3 s interval, the request at 1 s is refused and the one at 3.1 s accepted. That advert
  // closes at about 4.1 s, so the request at 5.4 s comes only some 1.3 s into the new quiet time
  // and is refused, although an advert is loaded. Forcing the same request skips the interval.
  AdsWorld w(3.0f);
  w.Arm();
  w.world.StepSeconds(1);
  int ran = 0;
  EXPECT_FALSE(w.ads->ShowInterstitial([&] { ++ran; })) << "the quiet time also runs from the start";
  w.world.StepSeconds(2.1f);
  ASSERT_TRUE(w.ads->ShowInterstitial([&] { ++ran; }));
  w.world.StepSeconds(1.3f);  // shown and closed: the quiet time starts again
  ASSERT_EQ(ran, 2);
  w.world.StepSeconds(1.0f);  // the next advert has loaded
  // The refusal runs its continuation at once, taking ran from 2 to 3. The forced request after it
  // leaves ran at 3, because its continuation waits for the close.
  EXPECT_FALSE(w.ads->ShowInterstitial([&] { ++ran; }));
  EXPECT_EQ(ran, 3);
  EXPECT_TRUE(w.ads->ShowInterstitial([&] { ++ran; }, -1, true)) << "forced";
  EXPECT_EQ(ran, 3);
}

TEST(AdsManager, CoverShowsOnlyForRequestsWithADelayOfZeroOrMore) {
  for (float delai : {-1.0f, 0.0f, 0.5f}) {
    AdsWorld w;
    w.Arm();
    w.world.StepSeconds(1);
    ASSERT_TRUE(w.ads->ShowInterstitial([] {}, delai));
    EXPECT_EQ(w.cover->activeSelf(), delai >= 0) << delai;
    // At 0.3 s the requests with delays of -1 and 0 are on screen, while the one with 0.5 is still
    // waiting behind its cover. The further 2 s covers the longest case, 0.5 s of delay plus 1 s
    // of advert.
    w.world.StepSeconds(0.3f);
    EXPECT_EQ(w.ads->interstitialVisible(), delai <= 0) << "shown after its delay: " << delai;
    w.world.StepSeconds(2.0f);
    EXPECT_FALSE(w.cover->activeSelf());
  }
}

TEST(AdsManager, RewardedClosedBeforeTheRewardPassesFalseAfterItTrue) {
  for (bool early : {true, false}) {
    AdsWorld w(0, true);  // a window: the player closes the card
    w.world.StepSeconds(1);
    std::vector<bool> got;
    ASSERT_TRUE(w.ads->ShowRewarded([&](bool earned) { got.push_back(earned); }));
    w.world.Step();
    EXPECT_TRUE(w.ads->rewardedVisible());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The reward is due after the 1 s countdown, so closing at 0.5 s passes false and closing at
    // 1.2 s passes true. In a window the advert stays up after its countdown, which is why the
    // test has to close it itself.
    w.world.StepSeconds(early ? 0.5f : 1.2f);
    EXPECT_TRUE(got.empty()) << "nothing before the close";
    w.services().adverts().Close(AdvertKind::Rewarded);
    w.world.Step();
    EXPECT_EQ(got, std::vector<bool>{!early}) << (early ? "closed early" : "closed after the countdown");
    EXPECT_FALSE(w.ads->rewardedVisible());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(w.prefs().GetInt("REWARDEDS_NB1"), 1);
  }
}

TEST(AdsManager, RewardedCountsMilestonesWithoutAnyGate) {
  // The 100 s interval would refuse an interstitial throughout this test, and Arm is left out on
  // purpose. Both rewarded requests, at about 1 s and 3.3 s, must still be accepted.
  AdsWorld w(100.0f);
  for (int i = 0; i < 2; ++i) {
    w.world.StepSeconds(1);
    bool earned = false;
    ASSERT_TRUE(w.ads->ShowRewarded([&](bool e) { earned = e; })) << "no first-request rule, no interval";
    w.world.StepSeconds(1.3f);
    EXPECT_TRUE(earned) << "headless: the advert runs its countdown and closes";
  }
  EXPECT_TRUE(w.world.Logged("[Attribution] 2_rewardeds_watched"));
}

TEST(AdsManager, RatingPopupOnScreenHoldsBackInterstitials) {
  AdsWorld w;
  w.Arm();
  w.world.StepSeconds(1);
  RatingPopup& popup = w.services().ratingPopup();
  // Arm has been called, the interval is 0 and an advert has had time to load, so the popup is the
  // only thing left to cause the refusal. Dismissing it lets the next request through with no
  // further wait.
  popup.ShowNow();
  int ran = 0;
  EXPECT_FALSE(w.ads->ShowInterstitial([&] { ++ran; }));
  EXPECT_EQ(ran, 1) << "the game goes on at once";
  popup.NotNow();
  EXPECT_TRUE(w.ads->ShowInterstitial([&] { ++ran; }));
}

TEST(AdsManager, DisplayFailureLetsTheGameGoOnAndLoadsAgain) {
  AdsWorld w;
  w.Arm();
  w.services().localAdverts().SetFailDisplay(true);
  w.world.StepSeconds(1);
  int ran = 0;
  // The request is still accepted, because loading works and the failure only appears when the
  // advert is displayed on the next step. The delay of 0 raises the cover, so its removal can be
  // checked.
  ASSERT_TRUE(w.ads->ShowInterstitial([&] { ++ran; }, 0));
  EXPECT_TRUE(w.cover->activeSelf());
  w.world.Step();
  EXPECT_EQ(ran, 1) << "the press is not lost";
  EXPECT_FALSE(w.cover->activeSelf()) << "no cover is left over a screen without an advert";
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(w.ads->interstitialVisible());
  w.world.StepSeconds(0.7f);
  EXPECT_TRUE(w.services().adverts().IsReady(AdvertKind::Interstitial)) << "a new load was requested";

  std::vector<bool> got;
  w.world.StepSeconds(0.5f);
  ASSERT_TRUE(w.ads->ShowRewarded([&](bool e) { got.push_back(e); }));
  w.world.Step();
  // A rewarded advert that fails to display must still answer, exactly once and with false, so the
  // caller never waits for a reward that cannot come.
  EXPECT_EQ(got, std::vector<bool>{false});
}

TEST(AdsManager, LoadFailuresAreRetriedAfterTwoRealSeconds) {
  AdsWorld w;
  w.services().localAdverts().SetFailLoad(true);
  // The loads fail at 0.5 s, so the retry is due at 2.5 s and its own load ends at about 3 s. The
  // checks fall on either side of that: not ready at 2.3 s, ready at 3.3 s.
  w.world.StepSeconds(0.6f);  // the first loads fail
  w.services().localAdverts().SetFailLoad(false);
  Time::SetTimeScale(0);  // retries must not wait for the game clock
  w.world.StepSeconds(1.7f);
  EXPECT_FALSE(w.services().adverts().IsReady(AdvertKind::Rewarded));
  w.world.StepSeconds(1.0f);
  EXPECT_TRUE(w.services().adverts().IsReady(AdvertKind::Rewarded));
  EXPECT_TRUE(w.services().adverts().IsReady(AdvertKind::Interstitial));
  // The time scale is static state shared with other tests, so it is put back.
  Time::SetTimeScale(1);
}

TEST(AdsManager, WithoutCredentialsEveryRequestContinuesAtOnce) {
  GameWorld w;
  w.Build(false);
  EXPECT_TRUE(w.world.Logged("[GameUtils - Ads] the advert network has no credentials: adverts are off"));
  std::vector<bool> got;
  EXPECT_FALSE(w.ads->ShowRewarded([&](bool e) { got.push_back(e); }));
  EXPECT_EQ(got, std::vector<bool>{false});
  int ran = 0;
  // Even forced requests are turned down without credentials, and each of the three continuations
  // still runs.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.ads->ShowInterstitial([&] { ++ran; }, 0, true));
  EXPECT_EQ(ran, 3);
}

TEST(AdsManager, PrivacyOpensTheConsentScreenWhereConsentRulesApply) {
  {
    GameWorld w;
    w.config->adverts = GameWorld::ConfiguredAdverts();
    w.config->adverts.consentApplies = true;
    w.Build(false);
    w.ads->DisplayGDPR();
    ConsentScreen& screen = w.services().consentScreen();
    ASSERT_TRUE(screen.onScreen());
    screen.Answer(true);
    EXPECT_TRUE(w.services().adverts().consent()) << "the answer goes to the advert network";
  }
  for (const char* url : {"", "http://example.org/privacy"}) {
    GameWorld w;
    w.config->adverts = GameWorld::ConfiguredAdverts();
    w.config->privacyPolicyUrl = url;
    w.Build(false);
    w.ads->DisplayGDPR();
    EXPECT_FALSE(w.services().consentScreen().onScreen());
    // The first character of url picks the expected message: an empty string yields its
    // terminating zero and so the "not configured" text, while the http address must be refused.
    EXPECT_TRUE(w.world.Logged(*url ? "[Browser] refused to open" : "no privacy policy address configured"))
        << url;
  }
}

// Without a window the privacy page is not opened: the bot or a test pressing the button again and
// again would start a browser launcher each time.
TEST(AdsManager, HeadlessPrivacyStartsNoBrowser) {
  GameWorld w;
  w.config->adverts = GameWorld::ConfiguredAdverts();
  w.config->privacyPolicyUrl = "https://example.org/privacy";
  w.Build(false);
  ASSERT_TRUE(w.services().headless());
  for (int i = 0; i < 3; ++i) w.ads->DisplayGDPR();
  EXPECT_FALSE(w.services().consentScreen().onScreen());
  EXPECT_TRUE(w.world.Logged("[Browser] headless run: not opening https://example.org/privacy"));
  // The searched text has "opening" directly after the tag, so the "headless run: not opening"
  // line does not match it.
  EXPECT_FALSE(w.world.Logged("[Browser] opening"));
}

// Without an address of its own the content's privacy page opens, in the player's language where
// the content has it and in English where it does not; with an address, the address.
TEST(AdsManager, PrivacyOpensTheShippedPageInThePlayersLanguage) {
  // Each case pairs a stored language with the pages that exist in the content. German is a known
  // language without a page, so it must fall back to EN.html; with no pages at all, nothing may
  // open.
  struct Case {
    const char* label;
    const char* language;
    const char* url;  // privacyPolicyUrl
    std::vector<const char*> pages;
    std::string opened;  // the end of the address opened; "" for none
  };
  const Case cases[] = {
      {"the player's language", "FR", "", {"EN", "FR"}, "/Resources/Privacy/FR.html"},
      {"English where the language has no page", "DE", "", {"EN", "FR"}, "/Resources/Privacy/EN.html"},
      {"no page at all", "FR", "", {}, ""},
      {"an address of the content's own",
       "FR",
       "https://example.org/privacy",
       {"EN", "FR"},
       "https://example.org/privacy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameWorld w;
    w.content.Write("Resources/I18n.json", R"({"languages": [
        {"code": "EN", "name": "English", "texts": {"PLAY": "Play"}},
        {"code": "FR", "name": "Français", "texts": {"PLAY": "Jouer"}},
        {"code": "DE", "name": "Deutsch", "texts": {"PLAY": "Spielen"}}]})");
    for (const char* page : c.pages)
      w.content.Write(std::string("Resources/Privacy/") + page + ".html", "<p>");
    w.config->privacyPolicyUrl = c.url;
    w.config->privacyPages = "Privacy";
    // The language is stored before Build so that the world starts in it.
    w.prefs().SetString("LANGUAGE1", c.language);
    w.Build(false);
    // A headless run opens no privacy page, so without this the opener below would record nothing.
    w.services().SetHeadless(false);
    std::vector<std::string> opened;
    // The opener takes the browser's place: it records the address and returns true to report
    // success.
    w.services().SetPageOpener([&opened](const std::string& url, std::string&) {
      opened.push_back(url);
      return true;
    });
    w.ads->DisplayGDPR();
    if (c.opened.empty()) {
      EXPECT_TRUE(opened.empty());
      EXPECT_TRUE(w.world.Logged("no privacy page Privacy/FR.html or Privacy/EN.html in the content"));
      continue;
    }
    ASSERT_EQ(opened.size(), 1u);
    // Only the end is compared, because the front of a file address depends on where the test
    // content lies.
    EXPECT_TRUE(opened[0].ends_with(c.opened)) << opened[0];
    if (!std::string(c.url).empty()) continue;
    EXPECT_TRUE(opened[0].starts_with("file:///")) << opened[0];
    EXPECT_TRUE(w.world.Logged("[Browser] opening " + opened[0]));
  }
}

TEST(Services, OpenPageHandsOnlyAllowedAddressesToTheBrowser) {
  GameWorld w;
  w.Build(false);
  std::vector<std::string> opened;
  // This opener records the address and then reports failure, so one lambda shows both that the
  // address arrived and that its error text reaches the log.
  w.services().SetPageOpener([&opened](const std::string& url, std::string& error) {
    opened.push_back(url);
    error = "no browser installed";
    return false;
  });
  EXPECT_FALSE(w.services().OpenPage("http://evil.example/x;rm -rf"));
  EXPECT_TRUE(opened.empty()) << "a refused address never reaches the browser";
  EXPECT_TRUE(w.world.Logged("[Browser] refused to open \"http://evil.example/x;rm -rf\""));
  EXPECT_FALSE(w.services().OpenPage("https://example.org/privacy"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
  EXPECT_TRUE(w.world.Logged("[Browser] cannot open https://example.org/privacy: no browser installed"));
  // The same address was handed over a moment ago, so the different message now can only come from
  // the missing opener.
  w.services().SetPageOpener(nullptr);
  EXPECT_FALSE(w.services().OpenPage("https://example.org/privacy"));
  EXPECT_TRUE(w.world.Logged("[Browser] no browser in this run: not opening https://example.org/privacy"));
}

namespace {

/// Every continuation the gate was given, in the order they ran ("first:true", "second").
struct Continuations {
  std::vector<std::string> ran;
  // Returns the gate's own answer. The lambdas copy the name but capture this, so the object must
  // stay in place until they have run. Interstitials are forced, which rules out the interval as a
  // reason for refusal.
  bool Request(AdsManager& ads, AdvertKind kind, const std::string& name) {
    if (kind == AdvertKind::Rewarded)
      return ads.ShowRewarded(
          [this, name](bool earned) { ran.push_back(name + (earned ? ":true" : ":false")); });
    return ads.ShowInterstitial([this, name] { ran.push_back(name); }, -1, true);
  }
  /// What the continuation of `name` records when the advert of `kind` ran to its end.
  static std::string Finished(AdvertKind kind, const std::string& name) {
    return kind == AdvertKind::Rewarded ? name + ":true" : name;
  }
  // An interstitial continuation carries no result, so refused and finished look the same for it;
  // only the order in ran tells them apart.
  static std::string Refused(AdvertKind kind, const std::string& name) {
    return kind == AdvertKind::Rewarded ? name + ":false" : name;
  }
};

}  // namespace

TEST(AdsManager, RequestWhileAnotherAdvertIsPendingOrOnScreenIsRefusedAndTheFirstKept) {
  struct Case {
    AdvertKind first, second;
    bool onScreen;  // the second request comes once the first advert is displayed, else before
  };
  constexpr AdvertKind I = AdvertKind::Interstitial, R = AdvertKind::Rewarded;
  // Same-kind pairs are tried both pending and on screen, mixed pairs in one state for each order.
  const Case cases[] = {{R, R, false}, {R, R, true},  {I, I, false},
                        {I, I, true},  {I, R, false}, {R, I, true}};
  for (const Case& c : cases) {
    // Without preloading, a refusal could come merely from the network not being ready. With it
    // the network always claims to be ready, so the gate itself must remember the first request.
    for (bool preloading : {false, true}) {
      const std::string label = std::string(AdvertKindName(c.first)) + " then " + AdvertKindName(c.second) +
                                (c.onScreen ? ", on screen" : ", pending") +
                                (preloading ? ", preloading" : "");
      AdsWorld w(0, false, preloading);
      w.Arm();
      w.world.StepSeconds(1);
      Continuations k;
      ASSERT_TRUE(k.Request(*w.ads, c.first, "first")) << label;
      if (c.onScreen) {
        w.world.Step();
        ASSERT_TRUE(w.ads->IsInterstitialOrRewardedVisible()) << label;
      }
      EXPECT_FALSE(k.Request(*w.ads, c.second, "second")) << label;
      EXPECT_EQ(k.ran, std::vector<std::string>{Continuations::Refused(c.second, "second")})
          << label << ": the refused request goes on at once";
      w.world.StepSeconds(1.5f);  // shown, counted down and closed by itself (headless)
      EXPECT_FALSE(w.ads->IsInterstitialOrRewardedVisible()) << label;
      // For a rewarded advert followed by an interstitial, ran must read "second", "first:true":
      // the refusal is recorded at once, the first advert's result only at its close.
      EXPECT_EQ(k.ran, (std::vector<std::string>{Continuations::Refused(c.second, "second"),
                                                 Continuations::Finished(c.first, "first")}))
          << label << ": the first continuation runs once, when its advert closes";
      EXPECT_EQ(Time::timeScale(), 1.0f) << label;
      // One more second gives a stray second callback time to show up in the count.
      w.world.StepSeconds(1.0f);
      EXPECT_EQ(k.ran.size(), 2u) << label << ": nothing runs twice";
    }
  }
}
