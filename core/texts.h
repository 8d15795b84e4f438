/*
 * Declares the texts as static constants, so they are read through the type name and no Texts
 * object is needed. The nested structs only group names, as in Texts::ButtonsTexts::ok. The
 * wording sits in core/texts.cpp, so rewording a text recompiles that file alone, while a new
 * member needs both a declaration here and a definition there, or its first use fails to link.
 */
#pragma once
// Every interface text the game shows, in one place.
#include <string>

namespace tf {

struct Texts {
  static const std::string inputDlgMinSizeErrorMsg;
  static const std::string inputDlgMaxSizeErrorMsg;
  static const std::string inputDlgInvalidErrorMsg;
  static const std::string welcome;
  static const std::string lbFbLoginMsg;
  static const std::string noInternetMsg;
  static const std::string fbLoginTitle;
  static const std::string fbLoginFailTitle;
  static const std::string fbLoginFailMsg;
  static const std::string errorTitle;
  static const std::string shareTextGame;
  // Country names separated by commas, no blanks after the commas.
  static const std::string euCountriesList;

  struct ButtonsTexts {
    static const std::string save;
    static const std::string ok;
    static const std::string cancel;
    static const std::string fbLogin;
  };

  struct ProfileTexts {
    static const std::string title;
  };

  struct TitlesTexts {
    static const std::string welcomeTitle;
  };

  // Privacy texts of the settings screen and the blocking screen.
  struct PolicyContents {
    static const std::string requestTitle;
    static const std::string deleteTitle;
    static const std::string hideTitle;
    static const std::string showTitle;
    // The consent texts come in OFF and ON pairs across title, button, success and info; a dialog
    // has to take them all from the same direction.
    static const std::string consentTurnOFFTitle;
    static const std::string consentTurnONTitle;
    static const std::string requestInfoText;
    static const std::string deleteInfoText;
    static const std::string hideInfoText;
    static const std::string showInfoText;
    static const std::string noDataText;
    static const std::string requestYesBtn;
    static const std::string deleteYesBtn;
    static const std::string hideYesBtn;
    static const std::string showYesBtn;
    static const std::string consentStatusTurnONBtn;
    static const std::string consentStatusTurnOFFBtn;
    static const std::string requestNoBtn;
    static const std::string deleteNoBtn;
    static const std::string hideNoBtn;
    static const std::string requestMailSubject;
    static const std::string requestMailText;
    static const std::string hideSuccessText;
    static const std::string showSuccessText;
    // The spelling "conset" is part of the name and the definitions repeat it, so a rename must
    // change both files and each use.
    static const std::string consetONSuccessText;
    static const std::string consetOFFSuccessText;
    static const std::string consentTurnONInfoText;
    static const std::string consentTurnOFFInfoText;
  };
};

}  // namespace tf
