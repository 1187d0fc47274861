/*
 * Chooses the way in from facts alone: an engine without logins comes first, then a refusal, so a
 * refused login is not tried silently again.
 */
#include "core/common/db/LoginDecision.h"
#include "core/common/db/LoginPrompt.h"
#include "platform/data/EngineDialect.h"

TLoginWay DecideLogin(const TLoginFacts& facts)
{
    if (!facts.TakesLogin)
        return TLoginWay::NoLogin;
    if (facts.SavedRefused)
        return facts.CanAsk ? TLoginWay::Ask : TLoginWay::Refuse;
    // One filled part is enough: user "sa" with an empty password counts as saved.
    const bool saved = !facts.SavedUser.isEmpty() || !facts.SavedPassword.isEmpty();
    return saved || !facts.CanAsk ? TLoginWay::Saved : TLoginWay::Ask;
}

TLoginFacts LoginFactsOf(const QString& driver, const QString& savedUser, const QString& savedPassword)
{
    TLoginFacts facts;
    facts.TakesLogin = !driver.isEmpty() && TEngineDialect::OfDriver(driver).TakesLogin();
    facts.SavedUser = savedUser;
    facts.SavedPassword = savedPassword;
    facts.CanAsk = CanAskForLogin();
    return facts;
}
