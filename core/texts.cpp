/*
 * Holds the wording behind the declarations in core/texts.h. The strings are built during static
 * initialisation, whose order between source files is not fixed, so a static initialiser in
 * another file must not read them. Long texts are split into adjacent literals, which the compiler
 * joins with nothing in between; each blank, comma or line break at a seam therefore has to be
 * written inside one of the pieces.
 */
#include "core/texts.h"

namespace tf {

// The xxx is literal text marking where the limit belongs; it appears as it stands unless the user
// of the string replaces it.
const std::string Texts::inputDlgMinSizeErrorMsg = "Name should have at least xxx characters";
const std::string Texts::inputDlgMaxSizeErrorMsg = "Name should not have more than xxx characters";
const std::string Texts::inputDlgInvalidErrorMsg = "This value is invalid";
const std::string Texts::welcome = "Welcome";
const std::string Texts::lbFbLoginMsg = "Login with Facebook to see your Friend's Leaderboard.";
const std::string Texts::noInternetMsg =
    "There Seems to be a Connectivity Issue.\nPlease, check your Internet Connection and try again.";
const std::string Texts::fbLoginTitle = "FACEBOOK LOGIN";
const std::string Texts::fbLoginFailTitle = "FACEBOOK LOGIN FAILED";
const std::string Texts::fbLoginFailMsg = "Oops! Something went wrong :( \n Please, try again.";
const std::string Texts::errorTitle = "ERROR";
// The closing line break puts whatever is appended, such as a link, on a line of its own.
const std::string Texts::shareTextGame = "My New Best Game. Install from Below Link & Lets Play Free NOW!\n";
// The comma that ends each piece is needed: without it "Finland" and "France" would join into the
// single name "FinlandFrance". The last name has no comma after it, so splitting at commas gives
// no empty entry. Some names contain blanks, so the list must not be split at blanks.
const std::string Texts::euCountriesList =
    "Pakistan,Austria,Belgium,Bulgaria,Croatia,Cyprus,Czech Republic,Denmark,Estonia,Finland,"
    "France,Germany,Greece,Hungary,Ireland,Italy,Latvia,Lithuania,Luxembourg,Malta,Netherlands,"
    "Poland,Portugal,Romania,Slovak Republic,Slovenia,Spain,Sweden,United Kingdom";

const std::string Texts::ButtonsTexts::save = "Save";
const std::string Texts::ButtonsTexts::ok = "Ok";
const std::string Texts::ButtonsTexts::cancel = "Cancel";
const std::string Texts::ButtonsTexts::fbLogin = "Facebook Login";

const std::string Texts::ProfileTexts::title = "PROFILE";

const std::string Texts::TitlesTexts::welcomeTitle = "WELCOME";

using P = Texts::PolicyContents;
// P is only an alias, so these lines define the members of Texts::PolicyContents itself.
const std::string P::requestTitle = "Request Your Data";
const std::string P::deleteTitle = "Delete Your Data";
const std::string P::hideTitle = "Hide Your Data";
const std::string P::showTitle = "Show Your Data";
const std::string P::consentTurnOFFTitle = "Turn Off Consent";
const std::string P::consentTurnONTitle = "Turn On Consent";
const std::string P::requestInfoText =
    "You will receive your Game User Data that has been stored on our servers via email.\n"
    "Your Game Data will be emailed to you within 2 working days.\n"
    "Please confirm and email us if you want to request your data.";
const std::string P::deleteInfoText =
    "BEWARE! This will permanently delete all your game data from the game and its servers.\n"
    "You will not be able to play the game, until you reinstall it. \n"
    "Please, confirm if you want to delete your data permanently.";
// This text and showInfoText describe the two directions of one switch, so a change to what hiding
// does has to be worded in both.
const std::string P::hideInfoText =
    "Your Profile visibility will be hidden from all the game users.\n"
    "Neither you nor anyone else will be able to view your scores in game leaderboards.\n"
    "Please, confirm if you want to hide your data.";
const std::string P::showInfoText =
    "Your Profile will be visible to all users in game Leaderboards.\n"
    "You will also be able to view your scores in game leaderboards now.\n"
    "Please, confirm if you want to show your data.";
const std::string P::noDataText =
    "Your game data has been deleted permanently as per your request.\n"
    "In order to play the game again, please un-install and re-install the game.\n"
    "Thank You.";
// The confirm and cancel texts read alike but stay separate constants, so one dialog's button can
// be reworded without touching the others.
const std::string P::requestYesBtn = "Confirm";
const std::string P::deleteYesBtn = "Confirm";
const std::string P::hideYesBtn = "Confirm";
const std::string P::showYesBtn = "Confirm";
const std::string P::consentStatusTurnONBtn = "Confirm";
const std::string P::consentStatusTurnOFFBtn = "Confirm";
const std::string P::requestNoBtn = "Cancel";
const std::string P::deleteNoBtn = "Cancel";
const std::string P::hideNoBtn = "Cancel";
// Subject and body are plain, unescaped text: their blanks and the comma must be percent-encoded
// before they go into a URL.
const std::string P::requestMailSubject = "Request for TallyfoldGame Data";
const std::string P::requestMailText = "Kindly, E-mail me my game data.";
const std::string P::hideSuccessText =
    "Visibility disabled!\n\nYour Profile and Game Data are No longer visible to anyone now!\n"
    "Your Name will No longer appear in leaderboards.";
const std::string P::showSuccessText =
    "Visibility enabled!\n\nYour Profile and Game Data are visible to everyone in the game now.\n"
    "Your Name will be visible in leaderboards now.";
// The blank after "your" at the end of the first piece keeps the joined text from reading
// "yoursettings".
const std::string P::consetONSuccessText =
    "Consent settings turned ON Successfully. You can Turn ON/OFF this feature any time from your "
    "settings.";
const std::string P::consetOFFSuccessText =
    "Consent settings turned OFF Successfully. You can Turn ON/OFF this feature any time from "
    "your settings.";
const std::string P::consentTurnONInfoText =
    "Any Data shared with 3rd party (such as an ad quality controller or an advertiser) is to "
    "ensure you receive high quality content that is relevant to you.";
// The opening sentence repeats consentTurnONInfoText word for word, so an edit there usually
// belongs here too.
const std::string P::consentTurnOFFInfoText =
    "Any Data shared with 3rd party (such as an ad quality controller or an advertiser) is to "
    "ensure you receive high quality content that is relevant to you. Do you realy want to turn it "
    "OFF?\nNote: Consent status does not affect the number of advertisements you will see, only "
    "content.\nThank You.";

}  // namespace tf
