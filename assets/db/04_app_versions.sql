-- Released versions read by the forced-update check (none of them forces an update).
INSERT INTO "AppVersions" ("ver", "title", "desc", "url", "msgText", "os", "isFUReq") VALUES
('1.0.0', 'Tallyfold 1.0.0', 'First release', '', 'A new version of Tallyfold is available.', 'android', -1);
