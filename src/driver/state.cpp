// state.cpp -- storage of the formatter state register, with the values in
// force when the run begins (before init_defaults sets the rest).
#include "driver/state.h"

// ---- Input, lines and files
char LINE[LINESIZE];
char* LIN = LINE;
int16_t ICVAL[4] = {92, 92, 92, 92};
char BACKBUF0[BACKSIZE];
char* BACKBUF = BACKBUF0;
int16_t BBSIZ = BACKSIZE;
int16_t BINP = 0;
char KEYBD = 0;
char KLINE[KLINESIZE];
char* KPTR = KLINE;
int16_t INPUTlns = 0;
FILE* ifp = nullptr;
FILE* ofp = nullptr;
FileRec FSTACK[4];
int16_t FPTR = 0;
int16_t FIRSTPAGE = 1;
int16_t LASTPAGE = 30000;

// ---- Commands, expressions and the ruler
const char* xptr = nullptr;
const char* saveptr = nullptr;
int16_t SPVAL = 0;
char RULER[LINESIZE];
int16_t LCVAL = '.';
int16_t TCVAL = ' ';
int16_t CFVAL[4] = {94, 94, 94, 94};
CmdRun CMDRUN = CmdRun::none;
char* CMDLINE = nullptr;

// ---- Definitions
char SLINK[HEADSIZE];
char MLINK[HEADSIZE];
char RLINK[HEADSIZE];
char PatchName[5] = {'.', static_cast<char>(0xFE), static_cast<char>(0xFE), '\n', 0};
char PN[3] = {static_cast<char>(0xFE), static_cast<char>(0xFE), 0};
int16_t RMRPT = 0;
int16_t DIVERTING = 0;
int16_t DLINES = 0;
int16_t DWIDTH = 0;
char DNAME[NAMESIZE];
char* Dstats = nullptr;
char Dbuff[1005];
int16_t Dsiz = 0;
char* Dpe = nullptr;
char* Dpc2 = nullptr;
char* Dprev = nullptr;
int16_t Di = 0, Di2 = 0;
int16_t Dp1 = 0, Dp2 = 0, Dp3 = 0;
char PAGFMT[4] = {' ', ' ', 1, 0};
char EHEAD[LINESIZE], OHEAD[LINESIZE];
char EFOOT[LINESIZE], OFOOT[LINESIZE];
char *EH2 = EHEAD, *EH3 = EHEAD, *OH2 = OHEAD, *OH3 = OHEAD;
char *EF2 = EFOOT, *EF3 = EFOOT, *OF2 = OFOOT, *OF3 = OFOOT;
TrapRec Ttable[10];
char* TRAPNAM = nullptr;
int16_t TRAPLOC = 62;
int16_t FOOTLOC = 62;
int16_t INTRAP = 0;
char ITstring[LINESIZE];
char EMstring[LINESIZE];

// ---- Filling, justification and the page
int16_t FILL = 1;
int16_t JUSTIFY = 1;
int16_t DOTJ = 1;
int16_t DIR = 0;
int16_t INVAL = 0;
int16_t RMVAL = 66;
int16_t TIVAL = 0;
int16_t CEVAL = 0;
char OUTBUF[LINESIZE];
int16_t OUTPOS = 0;
int16_t OUTW = 0;
int16_t OUTWRDS = 0;
int16_t OUTTOP = 0, OUTBOT = 0;
char GPWBUF[LINESIZE];
int16_t SENTENCE = 0;
int16_t WTOP = 0, WBOT = 0;
int16_t LTOP = 0, LBOT = 0;
int16_t LSVAL[4] = {1, 1, 1, 1};
int16_t PLVAL[4] = {66, 66, 66, 66};
int16_t M1VAL[4] = {2, 2, 2, 2};
int16_t M2VAL[4] = {2, 2, 2, 2};
int16_t M3VAL[4] = {2, 2, 2, 2};
int16_t M4VAL[4] = {2, 2, 2, 2};
int16_t VLINENO = -1;
int16_t CURPAG = 0;
int16_t NEWPAG = 1;
int16_t PAGESTOP = 0;
int16_t FFEED = 0;
int16_t SUPPRESS = 0;
int16_t EVVAL[4] = {0, 0, 0, 0};

int16_t UFs[4], XFs[4], BPOSs[4], FILLs[4], MCNTs[4], OUTWs[4], CEVALs[4];
int16_t INVALs[4], RMVALs[4], TIVALs[4], OUTPOSs[4], OUTTOPs[4], OUTBOTs[4];
int16_t JUSTIFYs[4], OUTWRDSs[4], SENTENCEs[4];
int16_t LSVALs[4][4];
char RULERs[4][LINESIZE], GPWBUFs[4][LINESIZE], OUTBUFs[4][LINESIZE], OUTBUF2s[4][LINESIZE];

// ---- Line output and the printer
int16_t dotO = 0;
int16_t NUMBERING = 0;
int16_t LN = 0;
int16_t LNMOD = 1;
int16_t LNST = 1;
int16_t LNI = 0;
int16_t PLINENO = 0;
int16_t FVLINENO = 0, FPLINENO = 0;
int16_t OLDLN = 0, OLDBOT = 0;
char OUTBUF2[LINESIZE];
int16_t BPOS = 0;
int16_t UF = 0, XF = 0;
int16_t MCNT = 1;
int16_t OCNT = 0;
int16_t CP = 0, PP = 0;
char DBUF[LINESIZE];
int16_t DPOS = -1;
char UBUF[LINESIZE], XBUF[LINESIZE];
int16_t UCOL = -1, XCOL = -1;
int16_t FIRST = 0;
int16_t BLKCNT = 0;
int16_t SCVAL[4] = {32, 32, 32, 32};
int16_t CZSUB = 154;
int16_t TFVAL[4] = {126, 126, 126, 126};
char* TPTR[96];
char* CPTR[96];
int16_t FRVAL = 1;
char* FRSTRING = nullptr;
char* WHSTRING = nullptr;
int16_t FRQ = 0;
