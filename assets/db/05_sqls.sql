-- Housekeeping run at every game end; each statement is harmless when repeated.
INSERT INTO "SqlsDef" ("id", "title", "sqlOrder", "sqlText", "status", "updatedAt") VALUES
('1', 'Repair negative milestone offers', '10', 'UPDATE "MilestoneDef" SET "offers" = 0 WHERE "offers" < 0', 1, '2026-01-01 00:00:00'),
('2', 'Drop negative daily-reward steps', '20', 'DELETE FROM "DailyRewardDef" WHERE "itemQty" < 0', 1, '2026-01-01 00:00:00');
