<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>APIError</name>
    <message>
        <source>Too many requests. Try again in a moment.</source>
        <translation>Zu viele Anfragen. Bitte versuche es gleich noch einmal.</translation>
    </message>
    <message>
        <source>Signed out. Please sign in again.</source>
        <translation>Abgemeldet. Bitte melde dich erneut an.</translation>
    </message>
</context>
</TS>
