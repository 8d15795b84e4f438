-- Tables of the shipped database (schema version 21). Column names and declared types
-- match the row records' field lists; a test checks them.
CREATE TABLE "FeaturesConfig" ("type" integer primary key, "title" varchar, "status" integer,
  "tag1" varchar, "tag2" varchar, "tag3" varchar, "tag4" varchar, "tag5" varchar, "dt" datetime,
  "isDel" integer, "updatedAt" varchar, "createdAt" varchar, "ts" bigint, "actDt" datetime,
  "minVersion" integer, "os" varchar);

CREATE TABLE "UserProfile" ("userId" varchar primary key, "emailId" varchar, "firstName" varchar,
  "country" varchar, "userImgUrl" varchar, "countryImgUrl" varchar, "facebookId" varchar,
  "currentOS" varchar, "deviceUID" varchar, "score" varchar, "maxScore" varchar, "totScore" varchar,
  "savedGame" varchar, "blocks" varchar, "appVersion" integer, "pushDeviceToken" varchar,
  "fbAccessToken" varchar, "drCount" integer, "lastDRAvailedID" integer, "lastDRAvailedDT" varchar,
  "loginType" varchar, "userLevel" integer, "isAddFree" integer, "hideMe" integer,
  "adConsent" integer, "stars" integer, "bnr" integer, "ints" integer, "rv" integer,
  "network" varchar, "campaign" varchar, "siteId" varchar, "abTest" varchar, "abTestId" varchar,
  "adRev" varchar, "exp" integer, "maxExp" integer, "hammer" integer, "swap" integer,
  "undo" integer, "installVersion" integer, "installDt" varchar, "afId" varchar);

CREATE TABLE "SqlsDef" ("id" varchar primary key, "title" varchar, "sqlOrder" varchar,
  "sqlText" varchar, "status" integer, "updatedAt" varchar);

CREATE TABLE "AppVersions" ("ver" varchar primary key, "title" varchar, "desc" varchar,
  "url" varchar, "msgText" varchar, "os" varchar, "isFUReq" integer);

CREATE TABLE "UserLevelDef" ("id" integer primary key, "startScore" integer, "endScore" integer);

CREATE TABLE "DailyRewardDef" ("id" integer primary key, "monthNo" integer, "monthText" varchar,
  "year" integer, "itemOrder" integer, "itemQty" integer, "itemDesc" varchar, "confMsg" varchar,
  "isActive" integer, "isAvailed" integer, "availedDt" datetime);

CREATE TABLE "MilestoneDef" ("blockExp" integer primary key, "offers" integer, "availed" integer,
  "reward" integer, "duCost" integer, "offerMsg" varchar, "status" integer);
